// One graphic from library to metafile: locating the record, the header, the window, the ends
// of the operation stream, packed records, and the failures of set-up and surface.
#include <gtest/gtest.h>

#include "platform/hooks/failure_injection.h"
#include "render_fixture.h"

namespace {

using kw::Ops;
using Lines = std::vector<std::string>;

// The last point repeats the first, so the outline is closed. The box is left to each test.
Ops Triangle()
{
    Ops ops;
    ops.BrushColor(0xFF, 0x80, 0x00).Polygon(0x03, {{0, 0}, {10, 0}, {5, 8}, {0, 0}}).End();
    return ops;
}

// Width 100 becomes 12000, a scale of 120, so the point 5,8 is recorded as 600,960. The brush
// colour FF 80 00 reads 0080ff because a COLORREF keeps red in its low byte.
TEST(RenderGraphic, WholeMetafileOfOneSmallGraphic)
{
    const Rendering r = Render(OneGraphic(Triangle(), 100, 50));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.scaledWidth, 12000);
    EXPECT_EQ(r.scaledHeight, 6000);
    // Each object is selected before the one it replaces is deleted, since GDI objects must not be
    // deleted while selected. The object numbers are slots in the metafile's table.
    EXPECT_EQ(r.metafile.records,
              (Lines{"SETMAPMODE 8", "SETPOLYFILLMODE 1",
                     "SETWINDOWEXT 12000 -6000", "SETWINDOWORG 0 6000",
                     // The colour change returns the surface to the stock null brush first.
                     "CREATEBRUSHINDIRECT style=1 color=000000", "SELECTOBJECT 0",
                     "CREATEBRUSHINDIRECT style=0 color=0080ff", "SELECTOBJECT 1",
                     "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 2",
                     "POLYGON 4: 0,0 1200,0 600,960 0,0",
                     // Close: the stock black pen and null brush replace the reader's own.
                     "CREATEPENINDIRECT style=0 width=0 color=000000", "SELECTOBJECT 3", "DELETEOBJECT 2",
                     "SELECTOBJECT 0", "DELETEOBJECT 1",
                     "EOF"}));
    EXPECT_EQ(r.metafile.header.type, 1);
    // Slots 0 to 3 were used: the null brush, the coloured brush, the reader's pen and the stock
    // pen.
    EXPECT_EQ(r.metafile.header.noObjects, 4);
    EXPECT_EQ(r.metafile.header.maxRecord, 12u);  // the polygon: 3 + 1 + 2 * 4 words
}

// The import's window has the shape of the graphic, while the preview's is a square on the longer
// side. A 36 by 72 box scales by 240 to 8640 by 17280, so centring it across shifts the origin by
// (8640 - 17280) / 2 = -4320.
TEST(RenderGraphic, ImportAndPreviewWindows)
{
    struct Case { const char *kind; uint16_t width, height; bool preview; Lines window; };
    // Centring depends on the kind as well as the shape. The 72 by 36 box is centred for KQC but
    // not for KQA, and the 333 by 500 box for KQB but not for KQC.
    const Case cases[] = {
        {"KQA", 100, 50, false, {"SETWINDOWEXT 12000 -6000", "SETWINDOWORG 0 6000"}},
        {"KQB", 100, 50, false, {"SETWINDOWEXT 12000 -6000", "SETWINDOWORG 0 6000"}},
        {"KQA", 72, 36, true, {"SETWINDOWEXT 17280 -17280", "SETWINDOWORG 0 17280"}},
        // Tall: centred across; the halving truncates toward zero (-5725 / 2 = -2862).
        {"KQB", 36, 72, true, {"SETWINDOWEXT 17280 -17280", "SETWINDOWORG -4320 17280"}},
        {"KQB", 333, 500, true, {"SETWINDOWEXT 17142 -17142", "SETWINDOWORG -2862 17142"}},
        // Wide: centred up and down.
        {"KQC", 72, 36, true, {"SETWINDOWEXT 17280 -17280", "SETWINDOWORG 0 12960"}},
        {"KQC", 333, 500, true, {"SETWINDOWEXT 17142 -17142", "SETWINDOWORG 0 17142"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << "x" << c.height << (c.preview ? " preview" : ""));
        kw::Library lib(c.kind, "Windows");
        lib.Add("A", kw::PlainRecord(Ops().End().bytes, c.width, c.height));
        const Rendering r = c.preview ? Render(lib.Build(), -1, nullptr, lib.RecordOffset(0)) : Render(lib.Build());
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.drawn, c.window);
    }
}

// Three graphics told apart by their size.
kw::Library ThreeGraphics()
{
    kw::Library lib("KQA", "Three");
    for (uint16_t width : {10, 20, 30})
        lib.Add("G", kw::PlainRecord(Ops().End().bytes, width, 72));
    return lib;
}

TEST(RenderGraphic, IndexWalksTheDirectory)
{
    const kw::Library lib = ThreeGraphics();
    for (int32_t index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        const Rendering r = Render(lib.Build(), index);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(r.scaledWidth, 2400 * (index + 1));
    }
    // A negative index takes the given offset and ignores the directory.
    EXPECT_EQ(Render(lib.Build(), -5, nullptr, lib.RecordOffset(1)).scaledWidth, 4800);
}

TEST(RenderGraphic, RecordSizesAddUpWrapping)
{
    // 0x7FFFFFFF + 0x80000001 is 2^32: graphic 2 lies where graphic 0 does.
    kw::Library lib = ThreeGraphics();
    // Just the sizes in the directory change and the records stay where they are. The sum of the
    // two wraps to 0, so index 2 gives graphic 0's width of 2400, not its own 7200.
    lib.entries[0].recordSize = INT32_MAX;
    lib.entries[1].recordSize = INT32_MIN + 1;
    const Rendering r = Render(lib.Build(), 2);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.scaledWidth, 2400);
}

// Takes the header as given, so a test can set a box or a budget that does not suit the operation
// bytes behind it.
kw::Bytes WithHeader(const kw::RecordHeader &header, const kw::Bytes &ops, const char *kind = "KQA")
{
    kw::Record record;
    record.header = header;
    record.ops = ops;
    kw::Library lib(kind, "Header");
    lib.Add("G", record.Build());
    return lib.Build();
}

// The kind tag is matched with regard to case, as "kqa" is refused. A box fails when both sides
// are 0; OneEmptySideIsNoFault covers a single one.
TEST(RenderGraphic, SetUpFaults)
{
    kw::Library wrongMagic = ThreeGraphics();
    wrongMagic.magic = "KQLIBRARX";
    kw::Library unknownKind = ThreeGraphics();
    unknownKind.kindTag = "kqa";
    kw::Bytes cutShort = ThreeGraphics().Build();
    cutShort.resize(100);
    kw::RecordHeader empty;
    empty.width = 0;
    empty.height = 0;
    struct Case { const char *what; kw::Bytes library; FilterError error; };
    std::vector<Case> cases = {
        {"wrong magic", wrongMagic.Build(), NotMyFile},
        {"unknown kind", unknownKind.Build(), BadFileData},
        {"empty box", WithHeader(empty, Triangle().bytes), BadFileData},
        {"cut short", cutShort, BadFileData},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Rendering r = Render(c.library);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.drawn, Lines{});  // failed before anything reached the surface
    }
}

TEST(RenderGraphic, BudgetTooSmallForTheRecordHeader)
{
    // The window is set after the size fields, 10 bytes into the budget; the header needs 20.
    const Lines window = {"SETWINDOWEXT 17280 -17280", "SETWINDOWORG 0 17280"};
    struct Case { int32_t budget; Lines drawn; };
    // 9 stops one byte short of the size fields and 10 just covers them, so the window appears
    // between the two. 19 is one byte short of the whole header; a budget of 20 passes in
    // LastSevenBytesAreNeverInterpreted.
    const Case cases[] = {{0, {}}, {9, {}}, {10, window}, {19, window}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.budget);
        kw::RecordHeader h;
        h.budget = c.budget;
        const Rendering r = Render(WithHeader(h, Triangle().bytes));
        EXPECT_EQ(r.error, BadFileData);
        EXPECT_EQ(r.drawn, c.drawn);
    }
}

// The height of 5 still scales by 240 to 1200, and the window is recorded with an extent of 0
// across.
TEST(RenderGraphic, OneEmptySideIsNoFault)
{
    kw::RecordHeader h;
    h.width = 0;
    h.height = 5;
    const Rendering r = Render(WithHeader(h, Ops().End().bytes));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.drawn, (Lines{"SETWINDOWEXT 0 -1200", "SETWINDOWORG 0 1200"}));
}

TEST(RenderGraphic, StreamEnds)
{
    // The rectangle behind the end is what gives the test its force: if the stream were read on,
    // it would show up among the operations.
    Ops endFirst;
    endFirst.End().Rectangle(0x03, 0, 0, 1, 1);
    Ops undefined;
    undefined.Undefined(3, 0x02, 0x00).Rectangle(0x03, 0, 0, 1, 1).End();
    struct Case { const char *what; kw::Bytes library; };
    // An undefined code ends the drawing quietly, with error 0, just as the end operation does.
    const Case cases[] = {
        {"end operation first", OneGraphic(endFirst)},
        {"undefined operation code", OneGraphic(undefined)},
        {"undefined code 255", OneGraphic(Ops().Undefined(255).Rectangle(0x03, 0, 0, 1, 1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Rendering r = Render(c.library);
        EXPECT_EQ(r.error, 0);
        EXPECT_EQ(Operations(r), Lines{});
    }
}

TEST(RenderGraphic, LastSevenBytesAreNeverInterpreted)
{
    // A rectangle is 10 bytes: with the budget 30 it is drawn, with 27 (7 left after the record
    // header) it is not read at all, nor with a negative budget.
    Ops rectangle;
    rectangle.Rectangle(0x03, 0, 0, 1, 1).End();
    // 30 leaves 10 bytes after the header, enough to go on, and 31 leaves 11. A negative budget
    // sets no limit for reads, so the header passes, but it is not above 7 either and no operation
    // is read.
    for (int32_t budget : {31, 30, 27, 20, -1, INT32_MIN}) {
        SCOPED_TRACE(budget);
        kw::RecordHeader h;
        h.budget = budget;
        const Rendering r = Render(WithHeader(h, rectangle.bytes));
        EXPECT_EQ(r.error, 0);
        // Five records: a brush and a pen, each created and then selected, and the rectangle
        // itself.
        EXPECT_EQ(Operations(r).size(), budget >= 30 ? 5u : 0u);
    }
}

TEST(RenderGraphic, PackedRecordsDrawWhatPlainOnesDo)
{
    // The shapes repeat with small changes, which gives the packer both matches and differing
    // bytes to encode.
    Ops ops;
    ops.PenWidth(2).PenColor(10, 20, 30).BrushColor(200, 100, 50);
    for (int i = 0; i < 6; ++i)
        ops.Polygon(0x03 | kw::EncNibbles, {{10, 10}, {20 + i, 12}, {15, 30 - i}, {10, 10}})
            .Rectangle(0x01, 1, 2, static_cast<uint16_t>(3 + i), 4);
    ops.Path(0x02, kw::PathBuilder().Move({1, 1}).Curves({{kw::Point{5, 9}, kw::Point{9, 5}, kw::Point{12, 12}}})).End();
    kw::Library plain("KQA", "Plain");
    plain.Add("G", kw::PlainRecord(ops.bytes));
    const Rendering expected = Render(plain.Build());
    ASSERT_EQ(expected.error, 0);
    // Guards the comparisons below: two renderings that both drew next to nothing would be equal
    // too.
    ASSERT_GT(Operations(expected).size(), 30u);

    // Each way of packing must unpack to the same stream, so the records have to match the plain
    // rendering line for line, window included.
    for (int lengthBits : {0, 2, 4, 8, 12, 16}) {
        for (int chunks : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "lengthBits " << lengthBits << " chunks " << chunks);
            kw::Library packed("KQA", "Packed");
            packed.Add("G", kw::PackedRecord(ops.bytes, 72, 72, lengthBits, chunks));
            const Rendering r = Render(packed.Build());
            EXPECT_EQ(r.error, 0);
            EXPECT_EQ(r.drawn, expected.drawn);
        }
    }

    // The stream may go on in stored bytes after the packed data.
    const size_t split = ops.bytes.size() / 2 + 3;  // inside an operation
    kw::Record record;
    record.packed = true;
    // The two parts joined are the plain stream again: the first is packed, the second follows as
    // it is.
    record.ops.assign(ops.bytes.begin(), ops.bytes.begin() + static_cast<std::ptrdiff_t>(split));
    record.continuation.assign(ops.bytes.begin() + static_cast<std::ptrdiff_t>(split), ops.bytes.end());
    kw::Library continued("KQA", "Continued");
    continued.Add("G", record.Build());
    const Rendering r = Render(continued.Build());
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.drawn, expected.drawn);
}

TEST(RenderGraphic, SurfaceFailures)
{
    struct Case { const char *what; PlatformCall call; int after; size_t recordsBefore; };
    // after is how many calls succeed before the one that fails. The default brush is the first
    // CreateSolidBrush call and the fill colour the second, hence 0 and 1. The default pen and
    // brush are made before the window is set, so their failure leaves no records.
    const Case cases[] = {
        {"default pen", CallCreatePen, 0, 0},
        {"default brush", CallCreateSolidBrush, 0, 0},
        {"new brush", CallCreateSolidBrush, 1, 4},  // the window, the null brush's create and select
        {"polygon refused", CallPolygon, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlatformFailCalls(c.call, 1, c.after);
        const Rendering r = Render(OneGraphic(Triangle()));
        // Cleared before the checks, so that an injected failure cannot carry over into the next
        // case.
        PlatformClearFailures();
        EXPECT_EQ(r.error, OutOfMemory);
        EXPECT_EQ(r.drawn.size(), c.recordsBefore);
    }
    Ops line;
    line.Polyline(0x02, {{1, 1}, {2, 2}}).End();
    PlatformFailCalls(CallPolyline, 1);
    const Rendering r = Render(OneGraphic(line));
    PlatformClearFailures();
    EXPECT_EQ(r.error, OutOfMemory);
}

}  // namespace
