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
