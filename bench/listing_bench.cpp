// Filling the picker's list from a long directory, against reading the directory's bytes.
#include "inputs.h"
#include "host.h"
#include "library/reader.h"
#include "platform/user/listbox.h"
#include "library/open_library.h"
#include "timing.h"

namespace {

// The timed part covers the list box's whole life: making it, opening the library, filling,
// counting and destroying.
void BM_ListGraphics(benchmark::State &state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    const bench::LibraryFile &f = bench::ListingLibrary(count);
    const size_t directoryBytes = size_t(kw::HeaderSize) + size_t(kw::EntrySize) * size_t(count);
    bench::PairedRun run(state);
    for (auto _ : state) {
        // Declared outside the timed lambda so that the check after it can see them.
        FilterError code = 0;
        LRESULT items = 0;
        run.Subject([&] {
            const HWND box = PlatformCreateListBox();
            code = WithOpenLibrary(f.Path(), [&](LibraryReader &r) { r.FillGraphicList(box); });
            items = SendMessageA(box, LB_GETCOUNT, 0, 0);
            DestroyWindow(box);
        });
        // A short list would pass for a fast one, so the item count must match too.
        if (code != 0 || items != count) {
            state.SkipWithError("the listing fails");
            return;
        }
        run.Yardstick("read_directory", [&] { bench::ReadFilePrefix(f.Path(), directoryBytes); });
    }
    run.TimeRatios();
    bench::MeanMicroseconds(run, "us");
    // Seconds over all iterations become nanoseconds an entry: 0.03 s in 3 iterations of 10,000
    // entries is 1000.
    state.counters["ns/entry"] = run.subject / double(state.iterations()) / count * 1e9;
}

BENCHMARK(BM_ListGraphics)->Arg(1000)->Arg(10000)->Arg(30000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
