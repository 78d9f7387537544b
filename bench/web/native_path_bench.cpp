// The native side of the web build's benchmark (bench/web/run.sh): what the module does for
// one graphic, natively: the import through the filter's exports, the metafile's bits copied
// out, and the placeable WMF or the SVG made of them.
// Usage: kelvara_webpath_bench DIR [benchmark flags]: the libraries of kelvara-benchlib in DIR.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "filter_host.h"
#include "picture_file.h"
#include "shown_text.h"

namespace {

void Render(benchmark::State &state, std::string library, bool svg)
{
    const FilterExports filter = LoadFilter();
    for (auto _ : state) {
        const HostedImport picture = ImportThroughFilter(filter, library.c_str(), 0, false, true);
        std::vector<uint8_t> bytes;
        std::string why;
        if (picture.result != 0 || !PictureFileBytes(picture.metafileBits, picture.right, picture.bottom, svg ? PictureFormat::Svg : PictureFormat::Wmf, RasterScale{}, bytes, why, ShownName(picture.name, DefaultCodePage))) {
            state.SkipWithError("the graphic cannot be rendered");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvara_webpath_bench DIR [benchmark flags]\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const char *input : {"typical-200", "large-plain-1000000", "large-packed-1000000"})
        for (const bool svg : {false, true})
            benchmark::RegisterBenchmark((std::string("BM_WebPath/") + input + (svg ? "/svg" : "/wmf")).c_str(), Render,
                                         dir + "/" + input + ".kqlib", svg)
                ->Unit(benchmark::kMillisecond);
    argv[1] = argv[0];
    --argc;
    ++argv;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
