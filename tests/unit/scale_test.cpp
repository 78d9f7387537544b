// Source units to logical units: the divisor table, truncation and the clamps.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "library/reader.h"
#include "render/axis_scale.h"

namespace {

LibraryReader Scaled(uint16_t width, uint16_t height)
{
    LibraryReader r{};
    r.width = width;
    r.height = height;
    r.ComputeScale();
    return r;
}

TEST(Scale, DivisorCountsStartedSpansOf72)
{
    struct Case { uint16_t extent; int32_t divisor, scaledExtent; };
    const Case cases[] = {
        {1, 1, 240},     {71, 1, 17040},   {72, 1, 17280},    {73, 2, 8760},      {144, 2, 17280},
        {145, 3, 11600}, {1000, 14, 17142}, {65535, 911, 17264},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extent);
        // The larger side decides, whichever it is.
        for (const LibraryReader &r : {Scaled(c.extent, 1), Scaled(1, c.extent)}) {
            EXPECT_EQ(r.scaleDivisor, c.divisor);
            EXPECT_EQ(r.scaledExtent, c.scaledExtent);
        }
    }
}

TEST(Scale, SidesTruncate)
{
    const LibraryReader wide = Scaled(100, 50);
    EXPECT_EQ(wide.scaleDivisor, 2);
    EXPECT_EQ(wide.scaledWidth, 12000);
    EXPECT_EQ(wide.scaledHeight, 6000);

    const LibraryReader tall = Scaled(333, 500);
    EXPECT_EQ(tall.scaleDivisor, 7);
    EXPECT_EQ(tall.scaledWidth, 11417);  // 79920 / 7 = 11417.1
    EXPECT_EQ(tall.scaledHeight, 17142);
    EXPECT_EQ(tall.scaledExtent, 17142);
}

TEST(Scale, CoordinatesTruncateTowardZeroAndClampIntoTheBox)
{
    const LibraryReader half = Scaled(100, 50);      // divisor 2, box 12000 x 6000
    const LibraryReader seventh = Scaled(333, 500);  // divisor 7, box 11417 x 17142
    struct Case { const LibraryReader &r; int32_t v, scaled, x, y; };
    const Case cases[] = {
        {half, -1, -120, 0, 0},           // -240 / 2, not floored; negative clamps to 0
        {half, -3, -360, 0, 0},
        {half, 0, 0, 0, 0},
        {half, 25, 3000, 3000, 3000},
        {half, 49, 5880, 5880, 5880},
        {half, 50, 6000, 6000, 5999},     // at the height: the last row
        {half, 99, 11880, 11880, 5999},
        {half, 100, 12000, 11999, 5999},  // at the width: the last column
        {half, 32767, 3932040, 11999, 5999},
        // A divisor that leaves a remainder: -240 / 7 = -34.3 is -34, not -35. Only a curve's
        // control points are used unclamped, so only curves show it.
        {seventh, -1, -34, 0, 0},
        {seventh, -100, -3428, 0, 0},
        {seventh, 100, 3428, 3428, 3428},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(c.r.ScaleCoord(c.v), c.scaled);
        EXPECT_EQ(c.r.ScaledX(c.v), c.x);
        EXPECT_EQ(c.r.ScaledY(c.v), c.y);
    }
}

TEST(Scale, ProductWrapsInThirtyTwoBits)
{
    const LibraryReader r = Scaled(72, 72);
    EXPECT_EQ(r.ScaleCoord(INT32_MAX), -240);  // 240 * (2^31 - 1) modulo 2^32
    EXPECT_EQ(r.ScaleCoord(INT32_MIN), 0);
    EXPECT_EQ(r.ScaleCoord(8947849), -2147483536);  // the first product past 2^31 - 1
}

TEST(Scale, EmptySideClampsAsWritten)
{
    // A side of 0 has no valid coordinate: negative input gives 0, anything else -1.
    const LibraryReader r = Scaled(72, 0);
    EXPECT_EQ(r.scaledHeight, 0);
    EXPECT_EQ(r.ClampY(-5), 0);
    EXPECT_EQ(r.ClampY(0), -1);
    EXPECT_EQ(r.ClampY(100), -1);
    EXPECT_EQ(r.ClampX(17280), 17279);
}

// Every divisor ComputeScale makes (extent 1 to 65535: 1 to 911), every product below the
// reciprocal's range. (n * m) >> 34 never falls as n grows, so a quotient q that it gives at both
// ends of q's own run, q * d and q * d + d - 1, it gives to every n between: checking the two
// ends of every run checks every product.
TEST(Scale, ReciprocalGivesTheTruncatingQuotientOfEveryProduct)
{
    ASSERT_EQ(Scaled(65535, 1).scaleDivisor, 911);
    for (int32_t d = 1; d <= 911; ++d) {
        const uint64_t m = ScaleReciprocal(d);
        int64_t wrong = 0;
        for (int32_t q = 0; int64_t{q} * d < ReciprocalRange; ++q) {
            const int32_t first = q * d;
            const int32_t last = first + d - 1 < ReciprocalRange ? first + d - 1 : ReciprocalRange - 1;
            wrong += (ReciprocalQuotient(first, m) != q) + (ReciprocalQuotient(last, m) != q);
        }
        ASSERT_EQ(wrong, 0) << "divisor " << d;
    }
}

// The bulk scale against ScaledX, ScaledY and ScaleCoord: every divisor, sides from empty to the extent,
// coordinates around the clamps, around 0 (where truncation and flooring part), at the
// product's wrap and at random.
TEST(Scale, BulkAxisEqualsScaledXAndY)
{
    std::mt19937 rng(12);
    for (int32_t d = 1; d <= 911; ++d) {
        for (int32_t extent : {72 * d - 71, 72 * d}) {
            if (extent > 65535)
                continue;
            const auto big = static_cast<uint16_t>(extent);
            for (uint16_t side : {uint16_t{0}, uint16_t{1}, static_cast<uint16_t>(big / 3), big}) {
                const LibraryReader r = Scaled(big, side);
                ASSERT_EQ(r.scaleDivisor, d);
                const AxisScale sx = XScale(r), sy = YScale(r);
                // ... and where the product leaves the reciprocal's range (2^24 / 240 = 69905.07).
                std::vector<int32_t> vs = {INT32_MIN, INT32_MAX, 8947848, 8947849, -8947849, -8947850,
                                           69905, 69906, -69905, -69906};
                for (int32_t v = -40; v <= 40; ++v)
                    vs.insert(vs.end(), {v, big + v, side + v});
                for (int i = 0; i < 200; ++i)
                    vs.push_back(static_cast<int32_t>(rng()));
                for (int32_t v : vs) {
                    ASSERT_EQ(sx(v), r.ScaledX(v)) << "divisor " << d << " extent " << extent << " v " << v;
                    ASSERT_EQ(sy(v), r.ScaledY(v)) << "divisor " << d << " side " << side << " v " << v;
                    const int32_t scaled = r.ScaleCoord(v);
                    ASSERT_EQ(sx.Coordinate(v), scaled) << "divisor " << d << " v " << v;
                    ASSERT_EQ(sx.Clamp(scaled), r.ClampX(scaled));
                    ASSERT_EQ(sy.Clamp(scaled), r.ClampY(scaled));
                }
            }
        }
    }
}

}  // namespace
