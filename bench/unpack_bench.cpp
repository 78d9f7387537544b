// Unpack throughput against memcpy of the same bytes (the limit) and against the textbook ring
// decoder of the same packed stream.
#include <cstring>
#include <map>

#include "inputs.h"
#include "library/reader.h"
#include "ring_lzss.h"
#include "timing.h"

namespace {

// Packing, the reader and the ring decoder must all use this same value, or the streams do not
// decode.
constexpr int LengthBits = 4;

struct PackedStream {
    kw::Bytes plain;
    kw::Bytes packed;
    std::unique_ptr<kw::TempFile> file;  // the packed stream alone, read by the reader
};

// Packs each kind and size once and keeps it for the whole process, since the benchmark function
// may be entered several times while its iteration count is settled. The returned reference stays
// valid because the map holds pointers.
const PackedStream &Stream(bench::StreamKind kind, size_t size)
{
    static std::map<std::pair<int, size_t>, std::unique_ptr<PackedStream>> cache;
    std::unique_ptr<PackedStream> &s = cache[{static_cast<int>(kind), size}];
    if (!s) {
        s = std::make_unique<PackedStream>();
        s->plain = bench::MakeStream(kind, size);
        s->packed = kw::Pack(s->plain, LengthBits);
        s->file = std::make_unique<kw::TempFile>(s->packed);
    }
    return *s;
}

void BM_Unpack(benchmark::State &state, bench::StreamKind kind)
{
    const PackedStream &s = Stream(kind, static_cast<size_t>(state.range(0)));
    const auto size = static_cast<int32_t>(s.plain.size());
    const auto packedSize = static_cast<int32_t>(s.packed.size());
    std::vector<uint8_t> copy(s.plain.size()), ring(s.plain.size());

    LibraryReader r;
    r.Reset();
    r.Open(s.file->Path());
    // Set by hand: the file holds only the packed stream, with no library header before it.
    r.lengthBits = LengthBits;
    // Both decoders must give the stream back before their speeds mean anything.
    r.Unpack(packedSize, size);
    // The length is compared first, so that memcmp runs only over a window of the full size.
    const bool same = r.windowLength == size && std::memcmp(r.window, s.plain.data(), s.plain.size()) == 0 &&
                      RingDecode(s.packed.data(), s.packed.size(), LengthBits, ring.data(), ring.size()) == s.plain.size() &&
                      ring == s.plain;
    r.FreeWindow();
    if (!same) {
        r.Close();
        state.SkipWithError("a decoder does not give the stream back");
        return;
    }

    bench::PairedRun run(state);
    for (auto _ : state) {
        run.Subject([&] {
            // The previous Unpack has read past the packed bytes, so each round goes back to the
            // start.
            r.Seek(0, FromStart);
            r.Unpack(packedSize, size);
            benchmark::DoNotOptimize(r.window[size - 1]);
            // Releasing the window is part of the measured time, while the two yardsticks reuse
            // buffers made before the loop.
            r.FreeWindow();
        });
        run.Yardstick("memcpy", [&] {
            std::memcpy(copy.data(), s.plain.data(), s.plain.size());
            // Makes the compiler treat the copy as read, so it cannot drop the memcpy.
            benchmark::ClobberMemory();
        });
        run.Yardstick("ring", [&] {
            benchmark::DoNotOptimize(RingDecode(s.packed.data(), s.packed.size(), LengthBits, ring.data(), ring.size()));
            benchmark::ClobberMemory();
        });
    }
    r.Close();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    // A speed below 1 means slower than the yardstick: 4 ms to unpack against 2 ms for memcpy
    // gives memcpy_speed 0.5.
    run.SpeedRatios();
    run.Rates(size);
    state.counters["packed_%"] = 100.0 * packedSize / size;
}

void Sizes(benchmark::internal::Benchmark *b)
{
    // Plain sizes of 256 KiB, 2 MiB and 16 MiB, all within the int32_t that Unpack is given.
    b->Arg(256 << 10)->Arg(2 << 20)->Arg(16 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(BM_Unpack, text, bench::StreamKind::Text)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Unpack, drawing, bench::StreamKind::Drawing)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Unpack, random, bench::StreamKind::Incompressible)->Apply(Sizes);

}  // namespace
