// Decoding one point in each of the three encodings, against the current point.
#include <gtest/gtest.h>

#include <climits>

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

}  // namespace
