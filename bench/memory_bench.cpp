// Resident memory over many imports in one process: after a warm-up it must stay flat, beyond
// what the results themselves hold (here nothing: each metafile is deleted).
#include <unistd.h>

#include <cstdio>

#include "host.h"
#include "inputs.h"
#include "timing.h"

namespace {

// Resident pages of this process, in KiB.
double ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
}

// A small graphic (a few shapes) imported a million times; `rss_growth_KiB` is the growth after
// the first 10,000.
void BM_MillionImports(benchmark::State &state)
{
    const bench::LibraryFile &f = bench::ListingLibrary(1000);
    bench::Host host(f.Path());
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            benchmark::DoNotOptimize(host.Import());
        const double before = ResidentKiB();
        for (int i = 10000; i < 1000000; ++i)
            benchmark::DoNotOptimize(host.Import());
        state.counters["rss_growth_KiB"] = ResidentKiB() - before;
    }
}

BENCHMARK(BM_MillionImports)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
