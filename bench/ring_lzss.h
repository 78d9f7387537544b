#pragma once
// The textbook LZSS decoder, kept only as the benchmarks' yardstick: a ring of 2^(16 - b) bytes,
// zero at the start, first written at position S - 2^b - 2; every output byte is written to the
// output and to the ring, and a match copies byte by byte out of the ring.

#include <cstddef>
#include <cstdint>

// Decodes `in` (flag bytes, literals, high-byte-first match codes) into `out`; returns the bytes
// produced, stopping early if `outCapacity` is reached.
size_t RingDecode(const uint8_t *in, size_t inSize, int lengthBits, uint8_t *out, size_t outCapacity);
