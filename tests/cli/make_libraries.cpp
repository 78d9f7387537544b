// kelvara-testlib WHAT OUT [N]: writes a library for the command-line tests and the timings.
//   names OUT      graphics whose names try to escape the output folder or clash on disk
//   failing OUT    five graphics, the third of which cannot be drawn (Bad file data)
//   many OUT N     N graphics of a few dozen shapes each, plain and packed
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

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

kw::Library Failing()
{
    kw::Library lib("KQA", "One bad graphic");
    lib.Add("First", Graphic(1)).Add("Second", Graphic(2));
    kw::Ops bad;
    // A shape of one point, padded past the record's last 7 bytes, which are never read.
    bad.Polygon(0x03, {{10, 10}}).End().Raw(kw::Bytes(8, 0));
    lib.Add("Broken", kw::PlainRecord(bad.bytes));
    lib.Add("Fourth", Graphic(4)).Add("Fifth", Graphic(5));
    return lib;
}

kw::Library Many(int count)
{
    kw::Library lib("KQA", "Many graphics");
    for (int i = 0; i < count; ++i)
        lib.Add("Graphic " + std::to_string(i), BusyGraphic(static_cast<uint32_t>(i)));
    return lib;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: kelvara-testlib names|failing|many OUT [N]\n");
        return 2;
    }
    try {
        const std::string what = argv[1];
        kw::Library lib;
        if (what == "names")
            lib = Names();
        else if (what == "failing")
            lib = Failing();
        else if (what == "many" && argc == 4)
            lib = Many(std::atoi(argv[3]));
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
