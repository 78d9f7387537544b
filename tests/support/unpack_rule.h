/*
 * Decodes a packed stream into the reader's window in a single pass, with the counter handed to
 * every packed read deciding when to stop.
 */
#pragma once
// The LZSS rule byte by byte, from the reader's own ReadPackedByte and PutWindowByte: the plain
// model that the decoder's fast paths are checked against.
#include <cstdint>

#include "library/reader.h"

inline void UnpackByteByByte(LibraryReader &r, int32_t packedBytes, int32_t unpackedSize)
{
    if (r.lengthBits > 16)
        throw FilterError(BadFileData);
    r.AllocateWindow(unpackedSize);
    const int64_t span = int64_t{1} << (16 - r.lengthBits);
    int64_t base = (int64_t{1} << r.lengthBits) + 2;
    r.windowPos = 0;
    int32_t counter = packedBytes;
    while (counter > 0) {
        uint8_t flags = r.ReadPackedByte(counter);
        for (int bit = 0; bit < 8 && counter != 0; ++bit) {
            if (flags >> bit & 1) {
                r.PutWindowByte(r.ReadPackedByte(counter));
            } else {
                uint32_t code = r.ReadPackedByte(counter) << 8;
                code |= r.ReadPackedByte(counter);
                int64_t length = (code >> (16 - r.lengthBits)) + 3;
                int64_t source = base + (code & (span - 1));
                // With lengthBits 4, base starts at 18 and span is 4096: offset 0 at position 0
                // gives 18, then -4078, which reads as zero.
                if (source >= r.windowPos)
                    source -= span;
                for (int64_t i = 0; i < length; ++i) {
                    int64_t p = source + i;
                    // The bound is tested per byte because a match may overlap its own output and
                    // repeat bytes it has just written.
                    r.PutWindowByte(p < 0 || p >= r.windowPos ? 0 : r.window[p]);
                }
            }
            // At most one step per token, even after a match longer than span.
            if (r.windowPos > base + span - 1)
                base += span;
        }
    }
    r.windowLength = r.windowPos;
}
