/*
 * Builds the graphics libraries the tests import, each one generated in code rather than read from
 * disk. The static helpers return the operation bytes of one drawing; the public functions wrap
 * such bytes in plain or packed records and add them to a library under a name.
 * ComparisonLibraries gathers all of these for the metafile dump. The drawings depend only on
 * fixed numbers and loop counters, so each run yields the same operations.
 */
#include "libraries.h"

#include "library/reader.h"

namespace fixtures {

const char *const ShelfName = "Test Shelf";
// The last two names are edge cases: an ampersand, which Win32 controls can take as a mnemonic
// prefix, and a name of exactly 32 characters.
const char *const ShelfNames[5] = {"Red Box", "Green Box", "Blue Box", "Salt & Pepper",
                                    "A name of thirty-two characters!"};
// Row i is the colour of ShelfNames[i], so the two tables must keep the same order and length.
static const uint8_t ShelfRgb[5][3] = {{220, 30, 30}, {30, 180, 60}, {40, 70, 220}, {240, 200, 20}, {200, 40, 200}};

COLORREF ShelfColour(int index)
{
    // The index must be 0 to 4; it is not checked.
    return RGB(ShelfRgb[index][0], ShelfRgb[index][1], ShelfRgb[index][2]);
}

kw::Library Shelf()
{
    kw::Library lib("KQA", ShelfName);
    for (int i = 0; i < 5; ++i) {
        kw::Ops ops;
        // Each graphic is one square filled with its own colour, so a pixel from inside it can be
        // compared with ShelfColour(i).
        ops.BrushColor(ShelfRgb[i][0], ShelfRgb[i][1], ShelfRgb[i][2]).Rectangle(StyleBrush | StylePen, 0, 0, 72, 72).End();
        lib.Add(ShelfNames[i], kw::PlainRecord(ops.bytes));
    }
    return lib;
}

const char *const LongName = "Ants & Stars";

kw::Library LongGraphic()
{
    kw::Ops ops;
    for (int i = 0; i < 4000; ++i) {
        // The positions repeat only after 1200 steps. The largest x is 599 + 40 = 639 and the
        // largest y is 399 + 35 = 434, so the triangles stay inside the 640 x 440 box given below.
        const int32_t x = (i * 37) % 600, y = (i * 53) % 400;
        // The casts wrap at 256, so i = 100 gives the colour 100, 44, 188; neighbouring triangles
        // differ in colour and each needs a new brush.
        ops.BrushColor(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 7))
            .Polygon(StyleBrush | StylePen, {{x, y}, {x + 40, y + 5}, {x + 20, y + 35}, {x, y}});
    }
    // No end operation: the record runs out, and the last report is 100.
    kw::Library lib("KQA", "Long");
    // This short graphic takes index 0, which puts the long one at index 1, the index LongImport
    // asks for.
    lib.Add("Warm-up", kw::PlainRecord(kw::Ops().Rectangle(StylePen, 0, 0, 10, 10).End().bytes));
    lib.Add(LongName, kw::PlainRecord(ops.bytes, 640, 440));
    return lib;
}

static kw::Bytes ShowcaseOps()
{
    kw::Ops ops;
    ops.BrushColor(250, 250, 210).Rectangle(StyleBrush | StylePen, 2, 2, 70, 70);
    ops.PenWidth(1).PenColor(200, 30, 30).BrushColor(250, 120, 80)
        .Polygon(StyleBrush | StylePen, {{8, 10}, {30, 10}, {19, 30}, {8, 10}});
    ops.BrushColor(60, 120, 230).Path(StyleBrush | StylePen, kw::PathBuilder()
        .Move({40, 10}).Curves({{{{50, 0}, {70, 20}, {62, 30}}}}).Lines({{40, 30}}).Close());
    ops.PenColor(20, 140, 40).PenWidth(2).Polyline(StylePen, {{8, 40}, {20, 60}, {32, 44}, {44, 62}, {64, 42}});
    ops.PenWidth(1).PenColor(0, 0, 0).BrushColor(240, 200, 20).Rectangle(StyleBrush | StylePen, 46, 50, 66, 66);
    ops.End();
    return ops.bytes;
}

kw::Library Showcase()
{
    kw::Library lib("KQA", "Showcase shapes");
    lib.Add("Blank", kw::PlainRecord(kw::Ops().End().bytes));
    lib.Add("Shapes & Curves", kw::PlainRecord(ShowcaseOps()));
    // Holds the same operations as the entry before it, so a difference between the two drawings
    // can only come from the packing.
    lib.Add("Shapes, packed", kw::PackedRecord(ShowcaseOps()));
    return lib;
}

// Every operation in a 100 x 50 box; curves in every encoding.
static kw::Bytes Mixed(uint8_t encoding)
{
    kw::Ops ops;
    // The encoding shares one byte with the style bits, so the same figures can be written in
    // whichever encoding the caller passes.
    const uint8_t both = StyleBrush | StylePen | encoding;
    ops.PenWidth(3).PenColor(10, 20, 30).BrushColor(12, 34, 56);
    ops.Polygon(both, {{10, 10}, {40, 12}, {30, 30}, {10, 10}});
    ops.Polygon(both, {{50, 10}, {60, 20}, {55, 40}});                  // open: fill, then the outline
    ops.Polygon(StylePen | encoding, {{5, 45}, {20, 40}, {35, 45}});
    ops.Polyline(StyleBrush | encoding, {{60, 5}, {70, 15}, {80, 5}, {90, 15}});
    // Three cases of the style bits: fill only, outline only, and neither.
    ops.Rectangle(StyleBrush, 70, 20, 95, 45).Rectangle(StylePen, 72, 22, 93, 43).Rectangle(0, 1, 1, 2, 2);
    ops.SkipByte(7).PenColor(200, 0, 0);
    ops.Path(both, kw::PathBuilder().Move({10, 40}).Lines({{20, 48}, {30, 40}})
        .Curves({{{{35, 30}, {45, 50}, {50, 40}}}, {{{55, 30}, {60, 45}, {65, 35}}}}).Close());
    // Unlike the path before it, this one is left open and has no fill.
    ops.Path(StylePen | encoding, kw::PathBuilder().Move({80, 48}).Curves({{{{85, 40}, {95, 49}, {99, 30}}}}));
    ops.End();
    return ops.bytes;
}

static kw::Bytes Rings(int count)
{
    kw::Ops ops;
    for (int i = 0; i < count; ++i) {
        // The left edge runs from 10 to 189 and starts over: i = 25 gives 185 and i = 26 gives 12.
        const int32_t c = 10 + (i * 7) % 180;
        // Pen widths cycle through 0 to 3. The first colour value wraps at i = 24, where 264
        // becomes 8.
        ops.PenWidth(static_cast<uint8_t>(i % 4)).BrushColor(static_cast<uint8_t>(i * 11), 90, static_cast<uint8_t>(255 - i))
            .Polygon(StyleBrush | StylePen, {{c, c / 2}, {c + 20, c / 2 + 3}, {c + 9, c / 2 + 25}, {c, c / 2}});
    }
    ops.End();
    return ops.bytes;
}

// Pens and brushes replaced again and again, some never used: the metafile's object table
// fills, frees and reuses its slots.
static kw::Bytes ObjectChurn()
{
    kw::Ops ops;
    for (int i = 0; i < 30; ++i) {
        ops.PenColor(static_cast<uint8_t>(i * 8), 0, 0).BrushColor(0, static_cast<uint8_t>(i * 8), 0);
        if (i % 3 == 0)
            ops.PenWidth(static_cast<uint8_t>(i % 5));
        // Drawing happens on even steps only, so the pen and brush colours set on odd steps are
        // replaced before anything uses them. For even i the style i % 4 is 0 or 2, so every other
        // rectangle has no style bits at all.
        if (i % 2 == 0)
            ops.Rectangle(static_cast<uint8_t>(i % 4), static_cast<uint16_t>(i), static_cast<uint16_t>(i), static_cast<uint16_t>(i + 30), static_cast<uint16_t>(i + 20));
    }
    ops.End();
    return ops.bytes;
}

// Points far outside the box, and one polygon of many points.
static kw::Bytes OutOfBounds()
{
    kw::Ops ops;
    // The far coordinates, up to 32000, still fit a signed 16-bit number, whose limit is 32767.
    ops.Polygon(StyleBrush | StylePen | kw::EncAbsolute, {{-500, -20}, {30000, 10}, {50, 32000}, {-500, -20}});
    std::vector<kw::Point> star;
    // Both coordinates stay between 35 and 84, inside the 120 x 120 box. The points repeat every
    // 50 steps, so the 3000 points go round the same 50 places 60 times.
    for (int i = 0; i < 3000; ++i)
        star.push_back({60 + ((i * 37) % 50) - 25, 60 + ((i * 91) % 50) - 25});
    ops.Polyline(StylePen, star).Polygon(StyleBrush, star);
    ops.End();
    return ops.bytes;
}

// The dump names each bits file by the library's file name without its extension plus the
// graphic's index, so the names here must differ before the dot or one library's files would
// overwrite another's.
std::vector<NamedLibrary> ComparisonLibraries()
{
    std::vector<NamedLibrary> libs;

    kw::Library square("KQA", "Square kind");
    // The first three entries draw the same figures and differ only in how their points are
    // encoded; the fourth packs the nibble form.
    square.Add("Bytes", kw::PlainRecord(Mixed(kw::EncBytes), 100, 50));
    square.Add("Absolute", kw::PlainRecord(Mixed(kw::EncAbsolute), 100, 50));
    square.Add("Nibbles", kw::PlainRecord(Mixed(kw::EncNibbles), 100, 50));
    square.Add("Packed", kw::PackedRecord(Mixed(kw::EncNibbles), 100, 50));
    square.Add("Packed, 3 chunks, 6 length bits", kw::PackedRecord(Rings(60), 200, 120, 6, 3));
    square.Add("Nothing but the end", kw::PlainRecord(kw::Ops().End().bytes));
    // No end operation: the last bytes of the record are never read.
    square.Add("Runs out", kw::PlainRecord(kw::Ops().Rectangle(StyleBrush | StylePen, 1, 1, 20, 20).Raw({0, 0, 0}).bytes));
    // The rectangles on either side of the undefined operation show whether drawing goes on after
    // it.
    square.Add("Undefined operation", kw::PlainRecord(kw::Ops().Rectangle(StylePen, 1, 1, 9, 9).Undefined(5, 1, 2)
                                                          .Rectangle(StylePen, 2, 2, 8, 8).End().bytes));
    square.Add("Object churn", kw::PlainRecord(ObjectChurn(), 80, 80));
    square.Add("Out of bounds", kw::PlainRecord(OutOfBounds(), 120, 120));
    // Padded past the last 7 bytes of the record, which are never read.
    square.Add("A line of one point", kw::PlainRecord(kw::Ops().Polyline(StylePen, {{3, 3}}).End().Raw(kw::Bytes(8, 0)).bytes));
    libs.push_back({"square.kqlib", square});

    kw::Library tall("KQB", "Tall kind");
    // Mixed draws as far as x = 99, so in a box 36 wide many of its figures cross the right edge.
    tall.Add("Tall 36 x 72", kw::PlainRecord(Mixed(kw::EncBytes), 36, 72));
    tall.Add("Odd 333 x 500", kw::PlainRecord(Rings(25), 333, 500));
    libs.push_back({"tall.kqlib", tall});

    kw::Library wide("KQC", "Wide kind");
    // Here the box is too small both ways, as the figures reach x = 99 and go below y = 36.
    wide.Add("Wide 72 x 36", kw::PlainRecord(Mixed(kw::EncNibbles), 72, 36));
    wide.Add("Packed wide", kw::PackedRecord(Rings(40), 640, 200, 4, 2));
    libs.push_back({"wide.kqlib", wide});

    libs.push_back({"shelf.kqlib", Shelf()});
    libs.push_back({"showcase.kqlib", Showcase()});
    libs.push_back({"long.kqlib", LongGraphic()});
    return libs;
}

LibraryFile::LibraryFile(const kw::Library &library) : file_(library.Build()) {}
// Takes the file's bytes as given, without going through Build, so a test can choose the exact
// contents.
LibraryFile::LibraryFile(const kw::Bytes &bytes) : file_(bytes) {}

}  // namespace fixtures
