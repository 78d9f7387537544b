// The picker's preview paint: the library opened again, the record found and drawn onto a
// window surface, against reading the same file.
#include "host.h"
#include "inputs.h"
#include "platform/gdi/window_surface.h"
#include "timing.h"
#include "ui/picker.h"

namespace {

// Times one preview of the library's first record for both benchmarks below. The record's offset
// is looked up once, before the loop, so the subject is only the surface's creation, the drawing
// and the surface's destruction.
void Paint(const bench::LibraryFile &f, benchmark::State &state)
{
    const RECT rect = {0, 0, 200, 200};
    const int32_t offset = f.lib.RecordOffset(0);
    bench::PairedRun run(state);
    for (auto _ : state) {
        int32_t code = 0;
        run.Subject([&] {
            const HDC dc = PlatformCreateWindowSurface();
            code = DrawPreview(dc, &rect, f.Path(), offset, -1);
            PlatformDestroyWindowSurface(dc);
        });
        // Tested outside the timed lambda; a failure returns before any ratio is computed.
        if (code != 0) {
            state.SkipWithError("the preview fails");
            return;
        }
        run.Yardstick("read", [&] { bench::ReadFilePrefix(f.Path(), f.fileBytes); });
    }
    run.TimeRatios();
    bench::MeanMicroseconds(run, "us");
    state.counters["file_KiB"] = double(f.fileBytes) / 1024;
}

void BM_PreviewTypical(benchmark::State &state) { Paint(bench::TypicalGraphicLibrary(state.range(0)), state); }
void BM_PreviewLarge(benchmark::State &state) { Paint(bench::LargeGraphicLibrary(state.range(0), false), state); }

// Manual time is what PairedRun reports for the subject alone; without it the file read would
// count as paint time.
BENCHMARK(BM_PreviewTypical)->Arg(50)->Arg(200)->Arg(800)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewLarge)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
