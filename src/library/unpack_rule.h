#pragma once
// The packed-record rule, stated as plainly as it can be: one token at a time, every byte
// through the reader's own ReadPackedByte and PutWindowByte, every position in 64 bits. It is
// the reference that LibraryReader::Unpack (library/fast_unpack.cpp) must always equal: the same
// error, window bytes, windowPos, windowLength after a success, budget and file position. The
// filter never calls it; the tests and the unpack fuzzer run both decoders on the same bytes.
//
// A group is a flag byte and up to eight tokens, bit 0 first: a set bit is a literal byte, a
// clear bit a two-byte big-endian code c. With b = lengthBits and the span S = 2^(16 - b), a
// match copies (c >> (16 - b)) + 3 bytes from base + (c & (S - 1)), less one span when that is
// not below the output's end; a source byte before the window or not yet written reads as 0.
// The base starts at 2^b + 2 and moves on by one span after any token that leaves the output
// past base + S - 1. Decoding ends when the packed bytes are used up at a token boundary; a
// token that needs a byte past them, or writes past unpackedSize, is BadFileData.
#include <cstdint>

#include "library/reader.h"

inline void UnpackByRule(LibraryReader &r, int32_t packedBytes, int32_t unpackedSize)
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
                if (source >= r.windowPos)
                    source -= span;
                for (int64_t i = 0; i < length; ++i) {
                    int64_t p = source + i;
                    r.PutWindowByte(p < 0 || p >= r.windowPos ? 0 : r.window[p]);
                }
            }
            if (r.windowPos > base + span - 1)
                base += span;
        }
    }
    r.windowLength = r.windowPos;
}
