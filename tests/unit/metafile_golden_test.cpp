// Whole metafiles compared byte for byte with what Wine's GDI (8.0) wrote for the same calls.
#include <gtest/gtest.h>

#include "recording.h"

namespace {

// Replays fixed drawing sequences into a metafile and compares the resulting bytes, as hex, with
// stored strings. Each table entry pairs a callable that draws on the surface it is given with the
// hex expected from it, and one test records the entries in turn. Slot numbers in those bytes
// follow from the order of selects and deletes, so moving one call can change the records after
// it.
void Select(HDC dc, int stock) { SelectObject(dc, GetStockObject(stock)); }

// The renderer's pattern: own pen and brush, stock objects while drawing and around deletes.
void RendererSequence(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetPolyFillMode(dc, ALTERNATE);
    // Creating the pen and brush writes nothing. Their create records come with the first select,
    // so in the bytes they follow the window extent and origin.
    HPEN pen = CreatePen(PS_SOLID, 0, 0);
    HBRUSH brush = CreateSolidBrush(0);
    // A negative height with the origin at y = 6000 makes y grow upwards. The record stores y
    // before x: 90e8 e02e is -6000, then 12000.
    SetWindowExtEx(dc, 12000, -6000, nullptr);
    SetWindowOrgEx(dc, 0, 6000, nullptr);
    const POINT triangle[] = {{1000, 1000}, {5000, 1000}, {3000, 4000}};
    const POINT frame[] = {{0, 0}, {12000, 0}, {12000, 6000}};
    const POINT stroke[] = {{100, 200}, {300, 400}};
    const POINT square[] = {{6000, 1000}, {9000, 1000}, {9000, 5000}, {6000, 5000}};
    const POINT small[] = {{7000, 2000}, {8000, 2000}, {7500, 3000}};
    // First selects give out the slots in order: brush 0, NULL_PEN 1, NULL_BRUSH 2, pen 3,
    // BLACK_PEN 4. These are the 5 objects in the header.
    SelectObject(dc, brush);
    Select(dc, NULL_PEN);
    Polygon(dc, triangle, 3);
    Select(dc, NULL_BRUSH);
    SelectObject(dc, pen);
    Polyline(dc, frame, 3);
    // The stock pen has to replace ours before the delete. Only then is DELETEOBJECT 3 written and
    // slot 3 free for the next pen.
    Select(dc, BLACK_PEN);
    DeleteObject(pen);
    pen = CreatePen(PS_SOLID, 36, 0x0000FF);
    Select(dc, NULL_BRUSH);
    SelectObject(dc, pen);
    Polyline(dc, stroke, 2);
    Select(dc, NULL_BRUSH);
    DeleteObject(brush);
    brush = CreateSolidBrush(0xFF8000);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    // The longest record here: 3 words of size and function, 1 of count and 8 of coordinates make
    // the 12 (0c) in the header.
    Polygon(dc, square, 4);
    // The brush is already selected, and the select is recorded all the same.
    SelectObject(dc, brush);
    Select(dc, NULL_PEN);
    Polygon(dc, small, 3);
    Select(dc, BLACK_PEN);
    DeleteObject(pen);
    Select(dc, NULL_BRUSH);
    DeleteObject(brush);
}

// Reuse of the lowest free slot, a slot leaked by deleting a selected brush, FillRect's slots.
void SlotSequence(HDC dc)
{
    HPEN a = CreatePen(PS_SOLID, 1, 0x01);
    HPEN b = CreatePen(PS_SOLID, 2, 0x02);
    HBRUSH c = CreateSolidBrush(0x03);
    SelectObject(dc, a);
    SelectObject(dc, b);
    SelectObject(dc, c);
    // b has replaced a, so slot 0 is freed. c is still selected, so its delete writes nothing and
    // slot 2 stays taken to the end.
    DeleteObject(a);
    DeleteObject(c);
    Select(dc, NULL_BRUSH);
    // NULL_BRUSH has taken slot 0 and slot 2 is lost, so this pen goes to slot 3.
    HPEN d = CreatePen(PS_SOLID, 4, 0x04);
    SelectObject(dc, d);
    Select(dc, NULL_PEN);
    DeleteObject(b);
    DeleteObject(d);
    HBRUSH e = CreateSolidBrush(0x05);
    const RECT area = {100, 200, 400, 600};
    // The brush gets slot 1, freed by b. After the blit NULL_BRUSH is selected back, so the delete
    // of e is recorded and frees slot 1 for f.
    FillRect(dc, &area, e);
    DeleteObject(e);
    HPEN f = CreatePen(PS_SOLID, 6, 0x06);
    SelectObject(dc, f);
    DeleteObject(f);
}

// One sequence and its bytes in lower-case hex. The first 18 bytes are the header, with the size
// in words at byte 6, the object count at byte 10 and the largest record at byte 12.
struct GoldenCase {
    const char *name;
    std::function<void(HDC)> calls;
    const char *hex;
};

const GoldenCase goldenCases[] = {
    {"empty", [](HDC) {}, "0100090000030c0000000000030000000000030000000000"},
    {"state records",
     [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetMapMode(dc, MM_TEXT);
         SetPolyFillMode(dc, ALTERNATE);
         SetPolyFillMode(dc, WINDING);
         SetWindowExtEx(dc, 12000, -6000, nullptr);
         SetWindowOrgEx(dc, 0, 6000, nullptr);
         SetViewportExtEx(dc, 100, 200, nullptr);
         SetViewportOrgEx(dc, 3, 4, nullptr);
         // Corners are written bottom, right, top, left and are not sorted: the next call keeps
         // its bottom of -40 with a top of -20.
         IntersectClipRect(dc, 1, 2, 3, 4);
         IntersectClipRect(dc, -10, -20, 30000, -40);
     },
     "0100090000033e00000000000700000000000400000003010800040000000301"
     "010004000000060101000400000006010200050000000c0290e8e02e05000000"
     "0b0270170000050000000e02c8006400050000000d0204000300070000001604"
     "0400030002000100070000001604d8ff3075ecfff6ff030000000000"},
    {"renderer sequence", RendererSequence,
     "010009000003cd00000005000c00000000000400000003010800040000000601"
     "0100050000000c0290e8e02e050000000b027017000007000000fc0200000000"
     "00000000040000002d01000008000000fa020500010000000000000004000000"
     "2d0101000a00000024030300e803e8038813e803b80ba00f07000000fc020100"
     "000000000000040000002d01020008000000fa02000000000000000000000400"
     "00002d0103000a0000002503030000000000e02e0000e02e701708000000fa02"
     "00000000000000000000040000002d01040004000000f0010300040000002d01"
     "020008000000fa02000024000000ff000000040000002d010300080000002503"
     "02006400c8002c019001040000002d01020004000000f001000007000000fc02"
     "00000080ff000000040000002d010000040000002d0103000c00000024030400"
     "7017e8032823e8032823881370178813040000002d010000040000002d010100"
     "0a00000024030300581bd007401fd0074c1db80b040000002d01040004000000"
     "f0010300040000002d01020004000000f0010000030000000000"},
    {"short sequence",
     [](HDC dc) {
         // The bytes show the same four set-up records as in the renderer sequence, here with
         // extents 2160 by -2160 and the origin at y = 2160.
         SetUpPicture(dc, 2160, 2160);
         HBRUSH brush = CreateSolidBrush(0xFF0000);
         HPEN pen = CreatePen(PS_SOLID, 0, 0x0000FF);
         const POINT triangle[] = {{0, 0}, {2160, 0}, {1080, 2160}};
         const POINT line[] = {{0, 0}, {2160, 2160}};
         SelectObject(dc, brush);
         SelectObject(dc, pen);
         Polygon(dc, triangle, 3);
         Select(dc, NULL_BRUSH);
         Select(dc, BLACK_PEN);
         Polyline(dc, line, 2);
         DeleteObject(brush);
         DeleteObject(pen);
     },
     "0100090000036600000004000a00000000000400000003010800040000000601"
     "0100050000000c0290f77008050000000b027008000007000000fc0200000000"
     "ff000000040000002d01000008000000fa02000000000000ff00000004000000"
     "2d0101000a0000002403030000000000700800003804700807000000fc020100"
     "000000000000040000002d01020008000000fa02000000000000000000000400"
     "00002d0103000800000025030200000000007008700804000000f00100000400"
     "0000f0010100030000000000"},
    {"slot rules", SlotSequence,
     "01000900000386000000050009000000000008000000fa020000010000000100"
     "0000040000002d01000008000000fa0200000200000002000000040000002d01"
     "010007000000fc020000030000000000040000002d01020004000000f0010000"
     "07000000fc020100000000000000040000002d01000008000000fa0200000400"
     "000004000000040000002d01030008000000fa02050001000000000000000400"
     "00002d01040004000000f001010004000000f001030007000000fc0200000500"
     "00000000040000002d010100090000001d062100f00090012c01c80064000400"
     "00002d01000004000000f001010008000000fa02000006000000060000000400"
     "00002d010100030000000000"},
    {"coordinates out of 16-bit range",
     [](HDC dc) {
         // Each coordinate keeps its low 16 bits: 70000 becomes 4464 (7011), -40000 becomes 25536
         // (c063) and INT32_MIN becomes 0.
         const POINT wide[] = {{70000, -40000}, {-70000, 40000}, {32767, -32768},
                               {32768, -32769}, {65535, 65536}, {0x7FFFFFFF, INT32_MIN}};
         Polygon(dc, wide, 6);
         Polyline(dc, wide, 6);
     },
     "0100090000032c000000000010000000000010000000240306007011c06390ee"
     "409cff7f00800080ff7fffff0000ffff000010000000250306007011c06390ee"
     "409cff7f00800080ff7fffff0000ffff0000030000000000"},
};

TEST(MetafileGolden, BytesEqualWhatGdiRecords)
{
    // A mismatch does not stop the loop, so one run names every sequence that differs.
    for (const GoldenCase &c : goldenCases)
        EXPECT_EQ(Hex(RecordMetafile(c.calls)), c.hex) << c.name;
}

}  // namespace
