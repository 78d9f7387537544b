// libkelvara rendering every graphic of a library of N, one after another as a conversion asks
// for them, against drawing each record with one reader kept open (what `kelvara convert` did by
// itself) and, up to 10,000, against the filter's import by index (what each rendering was
// before: the directory walked to the graphic every time); and T threads rendering shares of
// one handle's graphics at once, against one thread rendering them all.
#include <thread>
#include <vector>

#include "host.h"
#include "inputs.h"
#include "kelvara.h"
#include "library_listing.h"
#include "picture.h"
#include "timing.h"

namespace {

int Count(void *user, const void *, size_t length)
{
    *static_cast<size_t *>(user) += length;
    return 0;
}

// A library of the benchmark's, opened through libkelvara; null when it cannot be.
OpenedLibrary Open(const char *path)
{
    kelvara_library *library = nullptr;
    kelvara_open_file(path, nullptr, &library);
    return OpenedLibrary(library);
}

// Graphics `first`, `first + step`, ... as WMF; false when one fails.
bool RenderEvery(kelvara_library *library, int first, int step)
{
    kelvara_render_options options{};
    options.size = sizeof options;
    options.format = KELVARA_FORMAT_WMF;
    size_t bytes = 0;
    for (int i = first; i < kelvara_graphic_count(library); i += step)
        if (kelvara_render(library, i, &options, Count, &bytes) != 0)
            return false;
    benchmark::DoNotOptimize(bytes);
    return true;
}

void BM_LibraryRenderAll(benchmark::State &state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    const bench::LibraryFile &f = bench::ListingLibrary(count);
    const OpenedLibrary opened = Open(f.Path());
    std::vector<int32_t> offsets(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        kelvara_graphic_offset(opened.get(), i, &offsets[static_cast<size_t>(i)]);
    const std::vector<int64_t> ends = RecordEnds(offsets, static_cast<int64_t>(f.fileBytes));
    if (!opened.get() || !RenderEvery(opened.get(), 0, 1)) {
        state.SkipWithError("the rendering fails");
        return;
    }
    PictureReader reader;
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] { RenderEvery(opened.get(), 0, 1); });
        run.Yardstick("one_reader", [&] {
            for (size_t i = 0; i < offsets.size(); ++i)
                benchmark::DoNotOptimize(ImportPictureAt(reader, f.Path(), offsets[i], ends[i]));
        });
        if (count <= 10000)
            run.Yardstick("by_index", [&] {
                bench::Host host(f.Path());
                for (int32_t i = 0; i < count; ++i) {
                    host.SetIndex(static_cast<int16_t>(i));
                    benchmark::DoNotOptimize(host.Import());
                }
            });
    }
    run.TimeRatios();
    state.counters["us/graphic"] = run.subject / double(state.iterations()) / count * 1e6;
}

BENCHMARK(BM_LibraryRenderAll)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LibraryRenderThreads(benchmark::State &state)
{
    const int threads = static_cast<int>(state.range(0));
    const bench::LibraryFile &f = bench::ListingLibrary(10000);
    const OpenedLibrary opened = Open(f.Path());
    if (!opened.get() || !RenderEvery(opened.get(), 0, 1)) {
        state.SkipWithError("the rendering fails");
        return;
    }
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] {
            std::vector<std::thread> running;
            for (int t = 0; t < threads; ++t)
                running.emplace_back([&, t] { RenderEvery(opened.get(), t, threads); });
            for (std::thread &t : running)
                t.join();
        });
        run.Yardstick("one_thread", [&] { RenderEvery(opened.get(), 0, 1); });
    }
    run.SpeedRatios();
}

BENCHMARK(BM_LibraryRenderThreads)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
