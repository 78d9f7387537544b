// The writer builds every fixture, so its layout and point encodings are checked against
// hand-written bytes here.
#include <gtest/gtest.h>

#include "writer.h"

namespace {

using kw::Bytes;

TEST(Writer, LibraryLayout)
{
    kw::Library lib("KQB", "Lib");
    lib.Add("One", Bytes(100, 0xAA)).Add("Two", Bytes{}).Add("Three", Bytes(50, 0xBB));
    Bytes file = lib.Build();
    ASSERT_EQ(file.size(), 128u + 3 * 52 + 150);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "KQLIBRARYKQB");
    EXPECT_EQ(std::string(file.begin() + 16, file.begin() + 19), "Lib");
    EXPECT_EQ(file[54], 3);
    EXPECT_EQ(file[55], 0);
    EXPECT_EQ(std::string(file.begin() + 128 + 52, file.begin() + 128 + 52 + 3), "Two");
    EXPECT_EQ(file[128 + 36], 100);  // recordSize of entry 0
    EXPECT_EQ(lib.RecordOffset(0), 284);
    // Records begin at 128 + 3 * 52 = 284 and lie end to end in the order they were added. The
    // empty second record takes no room, so it shares offset 384 with the third.
    EXPECT_EQ(lib.RecordOffset(1), 384);
    EXPECT_EQ(lib.RecordOffset(2), 384);
    EXPECT_EQ(file[284], 0xAA);
    EXPECT_EQ(file[384], 0xBB);
}

TEST(Writer, PlainRecordHeaderDerivesBudget)
{
    // The budget leaves out its own four bytes: the other 20 of the 24-byte header plus 3
    // operation bytes make 23.
    Bytes r = kw::PlainRecord(Bytes{1, 2, 3}, 100, 50);
    EXPECT_EQ(r, (Bytes{23, 0, 0, 0, 0, 0, 0, 0, 4, 0, 100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
}

struct PointCase {
    uint8_t encoding;
    kw::Point from, to;
    Bytes bytes;
};

TEST(Writer, PointEncodings)
{
    // Steps are stored as from minus to, so 0 to -5 becomes 5. A nibble adds 7 to that: a target
    // of 7 becomes 0 and one of -3 becomes 10. A high nibble of 15 marks an escape, after which
    // bytes or words follow.
    const PointCase cases[] = {
        {kw::EncBytes, {0, 0}, {4660, -2}, {0x80, 0x34, 0x12, 0xFE, 0xFF}},
        {kw::EncBytes, {0, 0}, {-5, 5}, {0x05, 0xFB}},
        {kw::EncBytes, {0, 0}, {-1, 128}, {0x01, 0x80}},
        {kw::EncBytes, {0, 0}, {128, 0}, {0x80, 0x80, 0x00, 0x00, 0x00}},  // dx -128 needs the escape
        {kw::EncAbsolute, {9, 9}, {-1, 2}, {0xFF, 0xFF, 0x02, 0x00}},
        {kw::EncNibbles, {0, 0}, {0, -3}, {0x7A}},
        {kw::EncNibbles, {0, 0}, {7, 7}, {0x00}},
        {kw::EncNibbles, {0, 0}, {-7, 7}, {0xE0}},
        {kw::EncNibbles, {0, 0}, {-1, 100}, {0xFF, 0x01, 0x9C}},
        {kw::EncNibbles, {0, 0}, {16, 300}, {0xF0, 0x10, 0x00, 0x2C, 0x01}},
    };
    for (const PointCase &c : cases) {
        Bytes out;
        kw::Point at = c.from;
        kw::EncodePoint(out, at, c.to, c.encoding);
        EXPECT_EQ(out, c.bytes) << int(c.encoding) << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(at, c.to);
        // EncodePoint has moved at by now, so the size is measured from c.from.
        EXPECT_EQ(kw::PointSize(c.encoding, c.from, c.to), c.bytes.size());
    }
    EXPECT_EQ(kw::ShortestEncoding({0, 0}, {{1, 1}, {2, 2}}), kw::EncNibbles);
    EXPECT_EQ(kw::ShortestEncoding({0, 0}, {{1000, 1000}, {2000, 2000}}), kw::EncAbsolute);
    // Steps up to 100 fit a signed byte: 4 bytes here, against 6 in nibbles and 8 absolute.
    EXPECT_EQ(kw::ShortestEncoding({0, 0}, {{100, 100}, {50, 60}}), kw::EncBytes);
}

TEST(Writer, PathOperation)
{
    kw::PathBuilder path;
    path.Move({1, 1}).Lines({{2, 2}}).Close();
    kw::Ops ops;
    ops.Path(kw::EncNibbles | 0x02, path);
    // The 5 counts the command bytes M, L, 1, C and 0. Both points encode as 0x66, since each lies
    // (1, 1) from the one before: 7 - 1 = 6.
    EXPECT_EQ(ops.bytes, (Bytes{11, 0x0A, 5, 0, 0, 0, 'M', 'L', 1, 'C', 0, 0x66, 0x66}));
    EXPECT_EQ(ops.current, (kw::Point{2, 2}));
}

}  // namespace
