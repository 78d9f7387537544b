#pragma once
// Signed 32-bit arithmetic that wraps modulo 2^32, as the format's sums and products do.
// Done in unsigned types; converting back to int32_t is modular in C++20.

#include <cstdint>

inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Signed division truncating toward zero; the one quotient that leaves the range (-2^31 / -1)
// wraps like the rest instead of trapping.
inline int32_t TruncDiv(int32_t v, int32_t n)
{
    if (n == -1)
        return WrapSub(0, v);
    return v / n;
}
