// Unpack on raw packed streams, for every lengthBits, against the plain rule
// (library/unpack_rule.h). The input:
//   byte 0      lengthBits (all 256 values)
//   bytes 1-4   unpackedSize, signed 32-bit little-endian
//   byte 5      the budget: bit 7 clear: none (-1); set: the stream's length less bits 0-6
//   byte 6      packedBytes: the stream's length plus this signed byte
//   bytes 7-    the packed stream, followed in the file by one more byte
// Both decoders must agree on the error, the bytes produced, the budget and the file position.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "library/reader.h"
#include "library/unpack_rule.h"
#include "memory_file.h"

namespace {

constexpr size_t Fields = 7;
constexpr uint8_t ByteAfter = 0xC7;
// The rule allocates the whole unpackedSize; above this only the decoder itself runs.
constexpr int32_t LargestCompared = 1 << 24;

struct Outcome {
    FilterError error = 0;
    int32_t windowPos = 0, windowLength = 0, budget = 0;
    int next = -1;  // the file byte after decoding, -1 for none
};

template <class Decode>
Outcome Run(const char *path, int lengthBits, int32_t budget, Decode decode, std::vector<uint8_t> *window)
{
    LibraryReader r;
    r.Reset();
    r.Open(path);
    r.lengthBits = lengthBits;
    r.budget = budget;
    Outcome o;
    try {
        decode(r);
    } catch (FilterError e) {
        o.error = e;
    }
    o.windowPos = r.windowPos;
    o.windowLength = r.windowLength;
    o.budget = r.budget;
    if (window && r.window)
        window->assign(r.window, r.window + r.windowPos);
    r.budget = -1;
    try {
        o.next = r.ReadU8();
    } catch (FilterError) {
    }
    r.Close();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < Fields)
        return 0;
    const int lengthBits = data[0];
    const int32_t unpackedSize = LittleS32(data + 1);
    const int32_t streamLength = static_cast<int32_t>(size - Fields);
    const int32_t budget = data[5] & 0x80 ? streamLength - (data[5] & 0x7F) : -1;
    const int32_t packedBytes = streamLength + static_cast<int8_t>(data[6]);

    std::vector<uint8_t> file(data + Fields, data + size);
    file.push_back(ByteAfter);
    MemoryFile &input = InputFile();
    input.Hold(file.data(), file.size());

    std::vector<uint8_t> fast, slow;
    const Outcome a = Run(input.Path(), lengthBits, budget, [&](LibraryReader &r) { r.Unpack(packedBytes, unpackedSize); }, &fast);
    ExpectFilterCode(a.error);
    if (unpackedSize > LargestCompared)
        return 0;
    const Outcome b = Run(input.Path(), lengthBits, budget, [&](LibraryReader &r) { UnpackByRule(r, packedBytes, unpackedSize); }, &slow);
    // After a failure windowLength is only the allocation, which may be smaller than asked.
    if (a.error != b.error || a.windowPos != b.windowPos || (!a.error && a.windowLength != b.windowLength) ||
        a.budget != b.budget ||
        a.next != b.next || fast != slow) {
        std::fprintf(stderr, "decoders differ: error %d/%d, produced %d/%d, length %d/%d, budget %d/%d, next %d/%d\n",
                     a.error, b.error, a.windowPos, b.windowPos, a.windowLength, b.windowLength, a.budget, b.budget,
                     a.next, b.next);
        std::abort();
    }
    return 0;
}
