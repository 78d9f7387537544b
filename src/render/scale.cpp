#include "library/reader.h"
#include "render/axis_scale.h"
#include "common/wrapping.h"

// Source units become logical units by 240 / divisor, where the divisor counts the started
// 72-unit spans of the larger side: that side never exceeds 17280 logical units.
void LibraryReader::ComputeScale()
{
    const int32_t extent = width > height ? width : height;
    scaleDivisor = (extent + 71) / 72;
    scaleReciprocal = ScaleReciprocal(scaleDivisor);
    scaledExtent = extent * 240 / scaleDivisor;
    scaledWidth = width * 240 / scaleDivisor;
    scaledHeight = height * 240 / scaleDivisor;
}

int32_t LibraryReader::ScaleCoord(int32_t v) const
{
    return TruncDiv(WrapMul(v, 240), scaleDivisor);
}

namespace {

// Into 0 .. size - 1, as written even for an empty box: a size of 0 gives -1 for any v >= 0.
int32_t ClampInto(int32_t v, int32_t size)
{
    if (v < 0)
        return 0;
    if (v < size)
        return v;
    return size - 1;
}

}  // namespace

int32_t LibraryReader::ClampX(int32_t v) const { return ClampInto(v, scaledWidth); }

int32_t LibraryReader::ClampY(int32_t v) const { return ClampInto(v, scaledHeight); }

int32_t LibraryReader::ScaledX(int32_t v) const { return ClampX(ScaleCoord(v)); }

int32_t LibraryReader::ScaledY(int32_t v) const { return ClampY(ScaleCoord(v)); }
