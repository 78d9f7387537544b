#include "library/reader.h"
#include "common/wrapping.h"

// Power-basis form of the cubic Bezier curve over n steps, so that one step costs three
// multiplications. Every product and sum wraps modulo 2^32.
void CubicCoefficients::InitCubic(int32_t n, int32_t p0, int32_t p1, int32_t p2, int32_t p3)
{
    a = WrapAdd(WrapSub(WrapMul(3, WrapSub(p1, p2)), p0), p3);
    b = WrapMul(WrapMul(3, n), WrapAdd(WrapSub(p0, WrapMul(2, p1)), p2));
    c = WrapMul(WrapMul(WrapMul(3, n), n), WrapSub(p1, p0));
    d = WrapMul(WrapMul(WrapMul(n, n), n), p0);
}

// The value at step t of n: three divisions by n in turn, each truncating toward zero.
int32_t CubicCoefficients::EvalCubic(int32_t n, int32_t t) const
{
    int32_t v = WrapAdd(WrapMul(WrapAdd(WrapMul(WrapAdd(WrapMul(a, t), b), t), c), t), d);
    if (n == 16)
        return v / 16 / 16 / 16;  // the renderer's steps: the same quotients, by shifts
    v = TruncDiv(v, n);
    v = TruncDiv(v, n);
    return TruncDiv(v, n);
}
