// kelvara-benchlib DIR: writes the benchmarks' large libraries into DIR, for measurements made
// from outside (peak memory, system calls) on the command-line host:
//   large-plain-N.kqlib, large-packed-N.kqlib   one graphic of N points, N = 10k, 100k, 1M
//   typical-200.kqlib                           one graphic of 200 shapes
//   many-N.kqlib                                N small graphics, N = 1,000, 10,000, 30,000
//   polyline-32767.kqlib                        one graphic: one open line of 32,767 points
// Each line of stdout: file name, file bytes, the graphic's unpacked operation bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "inputs.h"
#include "library/reader.h"

namespace {

void Save(const std::string &dir, const std::string &name, const kw::Library &lib, size_t unpacked)
{
    const kw::Bytes bytes = lib.Build();
    kw::WriteWholeFile(dir + "/" + name, bytes);
    std::printf("%s %zu %zu\n", name.c_str(), bytes.size(), unpacked);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvara-benchlib DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int64_t points : {10000, 100000, 1000000}) {
        const bench::Drawing d = bench::MakeDrawing(points);
        for (bool packed : {false, true}) {
            kw::Library lib("KQA", "Large");
            lib.Add("Large", packed ? kw::PackedRecord(d.ops, bench::Width, bench::Height)
                                    : kw::PlainRecord(d.ops, bench::Width, bench::Height));
            Save(dir, std::string("large-") + (packed ? "packed-" : "plain-") + std::to_string(points) + ".kqlib", lib,
                 d.ops.size());
        }
    }
    const bench::LibraryFile &typical = bench::TypicalGraphicLibrary(200);
    Save(dir, "typical-200.kqlib", typical.lib, 0);
    for (int32_t count : {1000, 10000, 30000}) {
        const bench::LibraryFile &many = bench::ListingLibrary(count);
        Save(dir, "many-" + std::to_string(count) + ".kqlib", many.lib, 0);
    }
    // A zigzag across the picture, so that every segment turns and the stroke has a join each.
    std::vector<kw::Point> zigzag;
    for (int32_t i = 0; i < bench::PolylinePoints; ++i)
        zigzag.push_back({i % 2 ? 900 : 100, 100 + int32_t(i * int64_t(600) / bench::PolylinePoints)});
    kw::Ops line;
    line.PenWidth(4).PenColor(0, 0, 128).Polyline(uint8_t(kw::EncAbsolute | uint8_t(StylePen)), zigzag).End();
    kw::Library polyline("KQA", "Polyline");
    polyline.Add("Polyline", kw::PlainRecord(line.bytes, bench::Width, bench::Height));
    Save(dir, "polyline-" + std::to_string(bench::PolylinePoints) + ".kqlib", polyline, line.bytes.size());
    return 0;
}
