// A whole import of a large graphic into a metafile, against reading the file and writing a file
// of the metafile's size; and of the last graphic of a long directory against its first.
#include "host.h"
#include "inputs.h"
#include "timing.h"

namespace {

void BM_ImportLarge(benchmark::State &state, bool packed)
{
    const bench::LibraryFile &f = bench::LargeGraphicLibrary(state.range(0), packed);
    bench::Host host(f.Path());
    size_t output = 0;
    if (host.Import(output) != 0) {
        state.SkipWithError("the import fails");
        return;
    }
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] { benchmark::DoNotOptimize(host.Import()); });
        run.Yardstick("io", [&] {
            bench::ReadFilePrefix(f.Path(), f.fileBytes);
            bench::WriteOutputFile(output);
        });
    }
    run.TimeRatios();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output));
    state.counters["file_KiB"] = double(f.fileBytes) / 1024;
    state.counters["output_KiB"] = double(output) / 1024;
    state.counters["ns/point"] = run.subject / double(state.iterations()) / double(state.range(0)) * 1e9;
}

void PointCounts(benchmark::internal::Benchmark *b)
{
    b->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_ImportLarge, plain, false)->Apply(PointCounts);
BENCHMARK_CAPTURE(BM_ImportLarge, packed, true)->Apply(PointCounts);

// The last graphic of a library of n: the directory is walked to its entry. Its twin, the first
// graphic, holds the same drawing.
void BM_ImportLastOfMany(benchmark::State &state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    const bench::LibraryFile &f = bench::ListingLibrary(count);
    bench::Host last(f.Path(), static_cast<int16_t>(count - 1)), first(f.Path(), 0);
    if (last.Import() != 0 || first.Import() != 0) {
        state.SkipWithError("the import fails");
        return;
    }
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] { benchmark::DoNotOptimize(last.Import()); });
        run.Yardstick("first", [&] { benchmark::DoNotOptimize(first.Import()); });
        run.Yardstick("read_directory", [&] {
            bench::ReadFilePrefix(f.Path(), size_t(kw::HeaderSize) + size_t(kw::EntrySize) * size_t(count));
        });
    }
    run.TimeRatios();
    bench::MeanMicroseconds(run, "us");
}

BENCHMARK(BM_ImportLastOfMany)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
