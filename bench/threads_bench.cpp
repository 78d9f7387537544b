// In-process imports on T threads at once (no file output), against the same imports on one
// thread: how far the filter and the platform stand-in let every core work.
#include <thread>
#include <time.h>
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

// The processor time the whole process spends in f, all threads.
template <class F>
double ProcessorSeconds(F &&f)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    f();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
}

// The counters: `speedup`, the imports a second on T threads over those on one, and
// `per_thread`, that over T (1 where each thread runs as fast as one alone). `cpu_x` is the
// processor time an import takes on T threads over that on one: near 1 where the threads do
// not slow each other's work (shared cache lines, spinning), so that a `per_thread` well below
// it is time spent off the processor (a machine whose cores are busy with others, or waiting
// for a lock).
void BM_ImportThreads(benchmark::State &state)
{
    const auto threads = static_cast<int>(state.range(0));
    const bench::LibraryFile &f = bench::TypicalGraphicLibrary(200);
    if (bench::Host(f.Path()).Import() != 0) {
        state.SkipWithError("the import fails");
        return;
    }
    bench::PairedRun run(state);
    double cpuSubject = 0, cpuOne = 0;
    for (auto _ : state) {
        run.Subject([&] { cpuSubject += ProcessorSeconds([&] { ImportOnThreads(f.Path(), threads); }); });
        run.Yardstick("one_thread", [&] { cpuOne += ProcessorSeconds([&] { ImportOnThreads(f.Path(), 1); }); });
    }
    const double speedup = threads * run.Total("one_thread") / run.subject;
    state.counters["speedup"] = speedup;
    state.counters["per_thread"] = speedup / threads;
    state.counters["cpu_x"] = cpuSubject / (threads * cpuOne);
}

BENCHMARK(BM_ImportThreads)
    ->Arg(1)
    ->Arg(4)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
