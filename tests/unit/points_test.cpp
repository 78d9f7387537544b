// Decoding one point in each of the three encodings, against the current point, and the bulk
// decoder of a run of points against the point-by-point one.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "open_reader.h"

namespace {

constexpr uint8_t Sentinel = 0xA5;

struct Case {
    const char *what;
    uint8_t style;
    int32_t x0, y0;  // the current point before
    kw::Bytes bytes;
    int32_t x, y;    // after
};

// Decodes the bytes and checks that exactly they were consumed: the next byte is the sentinel.
void Check(const Case &c)
{
    SCOPED_TRACE(c.what);
    kw::Bytes file = c.bytes;
    file.push_back(Sentinel);
    OpenReader o(file);
    int32_t x = c.x0, y = c.y0;
    o.r.ReadPoint(x, y, c.style);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(o.r.ReadU8(), Sentinel);
}

TEST(Points, ByteDeltas)
{
    const Case cases[] = {
        {"escape to absolute", 0x00, 7, 7, {0x80, 0x34, 0x12, 0xFE, 0xFF}, 4660, -2},
        {"deltas are subtracted", 0x00, 10, 10, {0x05, 0xFB}, 5, 15},
        {"only the first byte escapes", 0x00, 10, 10, {0x01, 0x80}, 9, 138},
        {"style's other bits are ignored", 0xF3, 0, 0, {0x7F, 0x81}, -127, 127},
        {"sums wrap", 0x00, INT32_MIN, INT32_MAX, {0x01, 0xFF}, INT32_MAX, INT32_MIN},
    };
    for (const Case &c : cases)
        Check(c);
}

TEST(Points, Absolute)
{
    const Case cases[] = {
        {"signed 16-bit pair", 0x04, 99, 99, {0x34, 0x12, 0xFE, 0xFF}, 4660, -2},
        {"extremes", 0x07, 0, 0, {0x00, 0x80, 0xFF, 0x7F}, -32768, 32767},
    };
    for (const Case &c : cases)
        Check(c);
}

TEST(Points, NibbleDeltas)
{
    const Case cases[] = {
        {"7A", 0x08, 0, 0, {0x7A}, 0, -3},
        {"00", 0x08, 0, 0, {0x00}, 7, 7},
        {"E0", 0x08, 0, 0, {0xE0}, -7, 7},
        {"EE", 0x08, 3, 4, {0xEE}, -4, -3},
        {"a nibble of 15 repeats the point", 0x08, 5, 6, {0x3F}, 5, 6},
        {"high nibble 15", 0x08, 5, 6, {0xF7}, 5, 6},
        {"FF escapes to byte deltas", 0x08, 0, 0, {0xFF, 0x01, 0xFF}, -1, 1},
        {"F0 escapes to absolute", 0x0B, 1, 1, {0xF0, 0x10, 0x00, 0x20, 0x00}, 16, 32},
    };
    for (const Case &c : cases)
        Check(c);
}

TEST(Points, EncodingThreeFailsBeforeReading)
{
    OpenReader o(kw::Bytes{Sentinel, 0x00, 0x00, 0x00, 0x00});
    int32_t x = 1, y = 2;
    EXPECT_EQ(ErrorOf([&] { o.r.ReadPoint(x, y, 0x0C); }), BadFileData);
    EXPECT_EQ(o.r.ReadU8(), Sentinel);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST(Points, NibbleDeltaTable)
{
    EXPECT_EQ(NibbleDelta(0), -7);
    EXPECT_EQ(NibbleDelta(7), 0);
    EXPECT_EQ(NibbleDelta(14), 7);
    EXPECT_EQ(NibbleDelta(0x1E), 7);  // only the low 4 bits count
}

// The state a run of points leaves behind.
struct PointRun {
    FilterError error;
    std::vector<std::pair<int32_t, int32_t>> list;
    int32_t x, y, budget;
    int next;  // the byte read after the run, -1 where none is left
};

// How a run reads its points: one ReadPoint and AppendScaledPoint after another, ReadScaledPoints,
// or by threes as a curve reads its control points (three ReadPoint or one ReadControlPoints,
// then the three appended).
enum class Reads { OneByOne, Bulk, ThreesOneByOne, ThreesAsControlPoints };

// n points of the style from `bytes`, read from the file or from a window holding the first
// `inWindow` of them (the rest following in the file), into a list of `capacity` points.
PointRun RunPoints(Reads reads, const kw::Bytes &bytes, size_t inWindow, uint8_t style, int32_t n, int32_t capacity,
                   int32_t budget)
{
    OpenReader o(kw::Bytes(bytes.begin() + static_cast<long>(inWindow), bytes.end()));
    LibraryReader &r = o.r;
    r.width = 1000;
    r.height = 800;
    r.ComputeScale();
    r.budget = budget;
    if (inWindow > 0) {
        r.AllocateWindow(static_cast<int32_t>(inWindow));
        std::memcpy(r.window, bytes.data(), inWindow);
        r.windowPos = static_cast<int32_t>(inWindow);
        r.windowLength = static_cast<int32_t>(inWindow);
        r.BeginWindowReads();
        r.budget = budget;
    }
    r.AllocatePoints(capacity);
    PointRun run{};
    int32_t x = 5, y = 7;
    run.error = ErrorOf([&] {
        if (reads == Reads::Bulk) {
            r.ReadScaledPoints(x, y, style, n);
            return;
        }
        if (reads == Reads::OneByOne) {
            for (int32_t i = 0; i < n; ++i) {
                r.ReadPoint(x, y, style);
                r.AppendScaledPoint(x, y);
            }
            return;
        }
        for (int32_t i = 0; i + 3 <= n; i += 3) {
            POINT three[3];
            if (reads == Reads::ThreesAsControlPoints) {
                r.ReadControlPoints(x, y, style, three);
            } else {
                for (POINT &p : three) {
                    r.ReadPoint(x, y, style);
                    p = {x, y};
                }
            }
            for (const POINT &p : three)
                r.AppendScaledPoint(p.x, p.y);
        }
    });
    for (int32_t i = 0; i < r.pointCount; ++i)
        run.list.emplace_back(r.points[i].x, r.points[i].y);
    run.x = x;
    run.y = y;
    run.budget = r.budget;
    r.budget = -1;
    run.next = ErrorOf([&] { run.next = r.ReadU8(); }) ? -1 : run.next;
    return run;
}

TEST(Points, BulkAndControlPointDecodingEqualPointByPoint)
{
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Escapes and repeats often, so that every form of every encoding turns up.
    const uint8_t special[] = {0x80, 0xF0, 0xFF, 0x3F, 0xF7, 0x00, 0x7F, 0x81};
    for (int round = 0; round < 2000; ++round) {
        const bool large = round % 100 == 0;  // past the 256 KiB read-ahead buffer
        kw::Bytes bytes(static_cast<size_t>(large ? pick(300000, 400000) : pick(0, 600)));
        for (uint8_t &b : bytes)
            b = pick(0, 3) == 0 ? special[pick(0, 7)] : static_cast<uint8_t>(pick(0, 255));
        const uint8_t style = static_cast<uint8_t>(pick(0, 3) << 2 | pick(0, 3) | pick(0, 15) << 4);
        const auto n = static_cast<int32_t>(large ? bytes.size() / 3 : static_cast<size_t>(pick(0, 300)));
        const int32_t capacity = pick(0, 4) == 0 ? pick(0, n) : n;
        const size_t inWindow = pick(0, 2) == 0 ? static_cast<size_t>(pick(0, static_cast<int>(bytes.size()))) : 0;
        const int32_t budget = pick(0, 2) == 0 ? pick(-1, static_cast<int>(bytes.size()) + 2) : -1;
        SCOPED_TRACE(round);
        for (const auto &[fast, slow] : {std::pair{Reads::Bulk, Reads::OneByOne},
                                         std::pair{Reads::ThreesAsControlPoints, Reads::ThreesOneByOne}}) {
            const PointRun want = RunPoints(slow, bytes, inWindow, style, n, capacity, budget);
            const PointRun got = RunPoints(fast, bytes, inWindow, style, n, capacity, budget);
            ASSERT_EQ(got.error, want.error);
            ASSERT_EQ(got.list, want.list);
            ASSERT_EQ(got.x, want.x);
            ASSERT_EQ(got.y, want.y);
            ASSERT_EQ(got.budget, want.budget);
            ASSERT_EQ(got.next, want.next);
        }
    }
}

}  // namespace
