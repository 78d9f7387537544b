// kelvara-testlib WHAT OUT [N]: writes a library for the command-line tests and the timings.
//   names OUT      graphics whose names try to escape the output folder or clash on disk
//   failing OUT    five graphics, the third of which cannot be drawn (Bad file data)
//   many OUT N     N graphics of a few dozen shapes each, plain and packed
//   pens OUT       every pen, brush and fill the renderer draws: hairlines and wide pens,
//                  fill only, outline only, neither, an even-odd star, curves, packed
//   penwidths OUT  one black line across the middle of a 72-unit square a graphic, drawn with
//                  a hairline and with pens 4, 125 and 250 wide (at 24 pixels 0.06, 2 and 4
//                  pixels wide)
//   bomb OUT       a legal packed record that unpacks to 2 GiB
//   hostile DIR    the hostile table, a library a file (DIR/NN.kqlib), and DIR/table.tsv with
//                  FILE<TAB>INDEX<TAB>CODE<TAB>WHAT per line
//   sweep OUT      the failure sweeps' three: plain, packed with a chunk table, a path with curves
//   sizes OUT      a small graphic, a large one (about 20 KB as SVG) and a small one
//   broken OUT N   N graphics, the first of which cannot be drawn (Bad file data)
//   kind OUT TAG NAME N [COUNT]
//                  a library of kind tag TAG named NAME with N small graphics ("Graphic 0", ...),
//                  whose header claims COUNT of them when given
//   named OUT NAME GRAPHIC...
//                  a library named NAME holding one small graphic of each name given, the
//                  names' bytes as they are (any code page)
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "hostile_libraries.h"
#include "writer.h"

namespace {

using namespace std::string_literals;

// A small graphic that shows which one it is: a coloured square and a shape per seed.
kw::Bytes Graphic(uint32_t seed)
{
    kw::Ops o;
    const auto r = static_cast<uint8_t>(40 + seed * 67 % 200), g = static_cast<uint8_t>(40 + seed * 29 % 200);
    o.BrushColor(r, g, 160).PenWidth(1).Rectangle(0x03, 6, 6, 66, 66);
    o.BrushColor(250, 250, 250).Polygon(0x03, {{20, 20}, {52, 20}, {36, static_cast<int32_t>(30 + seed % 30)}, {20, 20}});
    o.End();
    return kw::PlainRecord(o.bytes);
}

// A few dozen shapes, so that rendering, not starting up, is what a conversion spends.
kw::Bytes BusyGraphic(uint32_t seed)
{
    kw::Ops o;
    o.PenWidth(1);
    for (int32_t i = 0; i < 40; ++i) {
        const int32_t x = static_cast<int32_t>((seed * 37 + i * 11) % 120), y = (i * 23) % 120;
        o.BrushColor(static_cast<uint8_t>(seed + i * 5), static_cast<uint8_t>(i * 9), 120);
        o.Polygon(0x03, {{x, y}, {x + 20, y}, {x + 20, y + 16}, {x, y + 16}, {x, y}});
        kw::PathBuilder p;
        p.Move({x, y}).Curves({{kw::Point{x + 8, y + 20}, kw::Point{x + 16, y - 4}, kw::Point{x + 24, y + 12}}});
        o.Path(0x02, p);
    }
    o.End();
    return seed % 2 ? kw::PackedRecord(o.bytes, 144, 144, 4) : kw::PlainRecord(o.bytes, 144, 144);
}

kw::Library Names()
{
    kw::Library lib("KQA", "Hostile <names> & \"co\"");
    const std::string names[] = {
        "../x", "../../../../tmp/kelvara-escaped", "/etc/passwd", "a/b", "a\\b", "..", ".", "",
        std::string(32, '.'), "CON", "con.txt", "aux", "NUL.svg", "LPT1", "Star  ", "Star", "STAR", "star",
        "tab\there", "bell\x07\x1b[31mred", "Caf\xe9 \x80\x81\xff", "<img src=x onerror=alert(1)>&amp;",
        "index", "manifest", "link", std::string(32, 'L'),
    };
    uint32_t seed = 0;
    for (const std::string &name : names)
        lib.Add(name, Graphic(seed++));
    return lib;
}

// A shape of one point, padded past the record's last 7 bytes, which are never read.
kw::Bytes BrokenGraphic()
{
    kw::Ops bad;
    bad.Polygon(0x03, {{10, 10}}).End().Raw(kw::Bytes(8, 0));
    return kw::PlainRecord(bad.bytes);
}

kw::Library Failing()
{
    kw::Library lib("KQA", "One bad graphic");
    lib.Add("First", Graphic(1)).Add("Second", Graphic(2));
    lib.Add("Broken", BrokenGraphic());
    lib.Add("Fourth", Graphic(4)).Add("Fifth", Graphic(5));
    return lib;
}

// Small, so that sweeping every failure point of every operation stays quick.
kw::Library Sweep()
{
    kw::Library lib("KQA", "Sweep");
    lib.Add("Plain", Graphic(1));
    kw::Ops packed;
    packed.BrushColor(200, 40, 40).PenWidth(2).Rectangle(0x03, 4, 4, 60, 40);
    packed.BrushColor(40, 40, 200).Polygon(0x03, {{10, 50}, {60, 50}, {35, 68}, {10, 50}});
    packed.End();
    lib.Add("Packed", kw::PackedRecord(packed.bytes, 72, 72, 4, 2));
    kw::Ops curves;
    kw::PathBuilder path;
    path.Move({8, 8}).Curves({{kw::Point{20, 60}, kw::Point{50, -10}, kw::Point{64, 40}}});
    curves.PenWidth(1).BrushColor(90, 160, 60).Path(0x03, path).End();
    lib.Add("Curves", kw::PlainRecord(curves.bytes));
    return lib;
}

kw::Library PenWidths()
{
    kw::Library lib("KQA", "Pen widths");
    for (const int width : {0, 4, 125, 250}) {
        kw::Ops o;
        if (width > 0)
            o.PenWidth(static_cast<uint8_t>(width));
        o.PenColor(0, 0, 0).Polyline(0x02, {{0, 36}, {72, 36}});
        lib.Add(width == 0 ? "Hairline" : "Pen " + std::to_string(width), kw::PlainRecord(o.End().bytes));
    }
    return lib;
}

kw::Library BrokenFirst(int count)
{
    kw::Library lib("KQA", "Bad first graphic");
    lib.Add("Broken", BrokenGraphic());
    for (int i = 1; i < count; ++i)
        lib.Add("Graphic " + std::to_string(i), Graphic(static_cast<uint32_t>(i)));
    return lib;
}

kw::Library Many(int count)
{
    kw::Library lib("KQA", "Many graphics");
    for (int i = 0; i < count; ++i)
        lib.Add("Graphic " + std::to_string(i), BusyGraphic(static_cast<uint32_t>(i)));
    return lib;
}

kw::Library Pens()
{
    kw::Library lib("KQA", "Pens and brushes");
    const std::vector<kw::Point> triangle{{8, 8}, {64, 12}, {30, 62}, {8, 8}};
    const std::vector<kw::Point> star{{36, 4}, {56, 66}, {4, 26}, {68, 26}, {16, 66}, {36, 4}};
    auto add = [&](const char *name, kw::Ops &o) { lib.Add(name, kw::PlainRecord(o.End().bytes)); };
    kw::Ops o;
    o.BrushColor(200, 220, 90).Polygon(0x03, triangle);
    add("Hairline and fill", o);
    o = kw::Ops();
    o.BrushColor(40, 90, 200).Polygon(0x01, triangle);
    add("Fill only", o);
    o = kw::Ops();
    o.PenColor(160, 20, 120).Polygon(0x02, triangle).Polyline(0x02, {{4, 68}, {68, 4}, {68, 68}});
    add("Hairlines only", o);
    o = kw::Ops();
    o.PenWidth(24).PenColor(200, 30, 30).Polyline(0x02, {{6, 10}, {24, 60}, {40, 14}, {64, 58}});
    add("Wide polyline", o);
    o = kw::Ops();
    o.PenWidth(12).PenColor(20, 20, 20).BrushColor(250, 200, 40).Rectangle(0x03, 10, 14, 62, 58);
    add("Wide outline and fill", o);
    o = kw::Ops();
    o.BrushColor(230, 60, 40).Polygon(0x01, star).PenColor(0, 0, 0).Polygon(0x02, star);
    add("Even-odd star", o);
    o = kw::Ops();
    o.PenWidth(8).PenColor(0, 120, 60).BrushColor(150, 230, 190);
    o.Path(0x03, kw::PathBuilder()
                     .Move({8, 36})
                     .Curves({{kw::Point{8, 0}, kw::Point{64, 0}, kw::Point{64, 36}},
                              {kw::Point{64, 72}, kw::Point{8, 72}, kw::Point{8, 36}}})
                     .Close());
    add("Wide curves", o);
    o = kw::Ops();
    o.BrushColor(90, 90, 90).Polygon(0x00, triangle).Rectangle(0x01, 30, 30, 42, 42);
    add("Nothing and a square", o);
    lib.Add("Packed", BusyGraphic(1));
    return lib;
}

// 32767 matches of the longest length lengthBits 16 allows, from 72 KiB of file: a window of
// 2^31 - 1 bytes, 2^31 - 2 of them produced, all zero: the end operation, a graphic that draws
// nothing, legal in every part.
kw::Library OfKind(const std::string &tag, const std::string &name, int count)
{
    kw::Library lib(tag, name);
    for (int i = 0; i < count; ++i)
        lib.Add("Graphic " + std::to_string(i), Graphic(static_cast<uint32_t>(i)));
    return lib;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelvara-testlib names|failing|many|pens|penwidths|bomb|hostile|sweep|sizes|kind|broken|named OUT [ARGS]\n");
        return 2;
    }
    try {
        const std::string what = argv[1];
        if (what == "hostile") {
            std::string table;
            int n = 0;
            for (const kw::Hostile &h : kw::HostileLibraries()) {
                char file[24];
                std::snprintf(file, sizeof file, "%02d.kqlib", n++);
                kw::WriteWholeFile(std::string(argv[2]) + "/" + file, h.library);
                table += std::string(file) + "\t" + std::to_string(h.index) + "\t" + std::to_string(h.code) + "\t" +
                         h.what + "\n";
            }
            kw::WriteWholeFile(std::string(argv[2]) + "/table.tsv", kw::Bytes(table.begin(), table.end()));
            return 0;
        }
        kw::Library lib;
        if (what == "names")
            lib = Names();
        else if (what == "failing")
            lib = Failing();
        else if (what == "pens")
            lib = Pens();
        else if (what == "penwidths")
            lib = PenWidths();
        else if (what == "bomb")
            lib = kw::Bomb();
        else if (what == "sweep")
            lib = Sweep();
        else if (what == "sizes")
            lib = kw::Library("KQA", "Sizes").Add("Small", Graphic(1)).Add("Large", BusyGraphic(2)).Add("Tiny", Graphic(3));
        else if (what == "broken" && argc == 4)
            lib = BrokenFirst(std::atoi(argv[3]));
        else if (what == "many" && argc == 4)
            lib = Many(std::atoi(argv[3]));
        else if (what == "named" && argc >= 4) {
            lib = kw::Library("KQA", argv[3]);
            for (int i = 4; i < argc; ++i)
                lib.Add(argv[i], Graphic(static_cast<uint32_t>(i)));
        } else if (what == "kind" && (argc == 6 || argc == 7)) {
            lib = OfKind(argv[3], argv[4], std::atoi(argv[5]));
            if (argc == 7)
                lib.entryCount = static_cast<int16_t>(std::atoi(argv[6]));
        }
        else {
            std::fprintf(stderr, "kelvara-testlib: unknown library %s\n", argv[1]);
            return 2;
        }
        kw::WriteWholeFile(argv[2], lib.Build());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelvara-testlib: %s\n", e.what());
        return 1;
    }
    return 0;
}
