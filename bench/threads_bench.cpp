// In-process imports on T threads at once (no file output), against the same imports on one
// thread: how far the filter and the platform stand-in let every core work.
#include <thread>
#include <vector>

#include "host.h"
#include "inputs.h"
#include "timing.h"

namespace {

constexpr int ImportsPerThread = 200;

// Each thread imports the typical graphic ImportsPerThread times through a host of its own.
void ImportOnThreads(const char *path, int threads)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([path] {
            bench::Host host(path);
            for (int i = 0; i < ImportsPerThread; ++i)
                benchmark::DoNotOptimize(host.Import());
        });
    for (std::thread &w : workers)
        w.join();
}

// The counters: `speedup`, the imports a second on T threads over those on one, and
// `per_thread`, that over T (1 where each thread runs as fast as one alone).
void BM_ImportThreads(benchmark::State &state)
{
    const auto threads = static_cast<int>(state.range(0));
    const bench::LibraryFile &f = bench::TypicalGraphicLibrary(200);
    if (bench::Host(f.Path()).Import() != 0) {
        state.SkipWithError("the import fails");
        return;
    }
    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] { ImportOnThreads(f.Path(), threads); });
        run.Yardstick("one_thread", [&] { ImportOnThreads(f.Path(), 1); });
    }
    const double speedup = threads * run.Total("one_thread") / run.subject;
    state.counters["speedup"] = speedup;
    state.counters["per_thread"] = speedup / threads;
}

BENCHMARK(BM_ImportThreads)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
