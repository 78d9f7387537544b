#pragma once
// One axis of a point's scale and clamp, ClampInto(TruncDiv(WrapMul(v, 240), divisor), size)
// as LibraryReader::ScaledX and ScaledY work it out, with the division replaced by a
// multiplication: a point list's coordinates are scaled in bulk, and a divide per coordinate
// was the largest single cost of a large import.
//
// Only products 0 <= n < size * divisor need a quotient: a negative product gives a quotient
// of 0 or below, which clamps alike (to 0, except on an empty side, where -divisor < n < 0
// truncates to 0 itself and clamps to -1); any larger product clamps to size - 1. ComputeScale makes divisor at most 911 and size * divisor
// at most 240 * 65535, below 2^24, so the quotient is (n * m) >> 34 with m = ceil(2^34 / d):
// with e = m * d - 2^34 (0 <= e < d <= 2^10), n * m / 2^34 = n / d + n * e / (d * 2^34), and
// the excess n * e / (d * 2^34) < 2^24 * 2^10 / (d * 2^34) = 1 / d never reaches the next
// multiple of 1 / d. The scale tests check every divisor over the whole range besides.
#include <cstdint>

#include "library/reader.h"
#include "common/wrapping.h"

constexpr int ReciprocalShift = 34;
constexpr int32_t ReciprocalRange = int32_t{1} << 24;  // products below this are divided exactly

constexpr uint64_t ScaleReciprocal(int32_t divisor)
{
    return ((uint64_t{1} << ReciprocalShift) + static_cast<uint64_t>(divisor) - 1) / static_cast<uint64_t>(divisor);
}

// n / divisor for 0 <= n < ReciprocalRange and 1 <= divisor <= 1024.
constexpr int32_t ReciprocalQuotient(int32_t n, uint64_t reciprocal)
{
    return static_cast<int32_t>((static_cast<uint64_t>(n) * reciprocal) >> ReciprocalShift);
}

struct AxisScale {
    uint64_t reciprocal;
    int32_t divisor;
    int32_t last;  // size - 1
    int32_t top;   // size * divisor - 1: the largest product not clamped, whose quotient is `last`

    AxisScale(int32_t scaleDivisor, uint64_t scaleReciprocal, int32_t size)
        : reciprocal(scaleReciprocal), divisor(scaleDivisor), last(size - 1), top(size > 0 ? size * scaleDivisor - 1 : -1)
    {
    }

    // ScaledX or ScaledY of v. On a side of at least one unit every product clamped into
    // 0 .. top gives the clamped quotient, without a branch; an empty side clamps -divisor < n < 0
    // (quotient 0) to -1 and any other negative product to 0.
    int32_t operator()(int32_t v) const
    {
        const int32_t n = WrapMul(v, 240);
        if (top < 0)
            return n < 0 && n <= -divisor ? 0 : last;
        const int32_t low = n & ~(n >> 31);  // a negative product as 0, by its sign, not a branch
        return ReciprocalQuotient(low < top ? low : top, reciprocal);
    }

    // ScaleCoord of v, unclamped: the reciprocal's quotient of a product within its range either
    // side of 0 (truncation makes the quotient of -n the negated quotient of n), the division
    // itself beyond it.
    int32_t Coordinate(int32_t v) const
    {
        const int32_t n = WrapMul(v, 240);
        if (n >= 0 && n < ReciprocalRange)
            return ReciprocalQuotient(n, reciprocal);
        if (n < 0 && n > -ReciprocalRange)
            return -ReciprocalQuotient(-n, reciprocal);
        return TruncDiv(n, divisor);
    }

    // ClampX or ClampY of a coordinate already scaled.
    int32_t Clamp(int32_t v) const
    {
        if (v < 0)
            return 0;
        return v <= last ? v : last;
    }
};

inline AxisScale XScale(const LibraryReader &r) { return {r.scaleDivisor, r.scaleReciprocal, r.scaledWidth}; }
inline AxisScale YScale(const LibraryReader &r) { return {r.scaleDivisor, r.scaleReciprocal, r.scaledHeight}; }
