/*
 * Each flag byte, lowest bit first, tells for up to eight items whether a literal byte or a
 * two-byte match follows; both kinds also go into the ring, where later matches find them.
 */
#include "ring_lzss.h"

#include <vector>

size_t RingDecode(const uint8_t *in, size_t inSize, int lengthBits, uint8_t *out, size_t outCapacity)
{
    const uint32_t span = 1u << (16 - lengthBits);
    const uint32_t mask = span - 1;
    const int shift = 16 - lengthBits;
    std::vector<uint8_t> ring(span, 0);
    uint32_t r = (span - (1u << lengthBits) - 2) & mask;
    size_t i = 0, o = 0;
    while (i < inSize) {
        uint32_t flags = in[i++];
        for (int bit = 0; bit < 8 && i < inSize; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (o == outCapacity)
                    return o;
                const uint8_t c = in[i++];
                out[o++] = c;
                ring[r] = c;
                r = (r + 1) & mask;
                continue;
            }
            if (i + 1 >= inSize)
                return o;
            const uint32_t code = uint32_t(in[i]) << 8 | in[i + 1];
            i += 2;
            // With lengthBits 4, bytes 4F EE give length 4 + 3 = 7 and offset 0xFEE = 4078, where
            // the ring's first write went.
            const uint32_t length = (code >> shift) + 3;
            const uint32_t offset = code & mask;
            for (uint32_t k = 0; k < length; ++k) {
                if (o == outCapacity)
                    return o;
                // Read after the previous store, so a match can repeat bytes it has just produced.
                const uint8_t c = ring[(offset + k) & mask];
                out[o++] = c;
                ring[r] = c;
                r = (r + 1) & mask;
            }
        }
    }
    return o;
}
