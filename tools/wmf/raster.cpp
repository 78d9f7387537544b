/*
 * Works out a picture's size in pixels and the resolution to record with it, from a longer edge or
 * from dots per inch. RasterPixels calculates in 64 bits and narrows the results only once they
 * have passed the limits.
 */
#include "raster.h"

namespace {

// round(value / divisor) for positive numbers
int64_t Rounded(int64_t value, int64_t divisor) { return (value + divisor / 2) / divisor; }

}  // namespace

// Whole-number factors stand in for 0.0254 (254 / 10000): 96 pixels over 2160 units come to
// 3779.5, rounded to 3780.
int32_t PixelsPerMetre(int64_t pixels, int64_t units)
{
    // pixels / (units / 2160 inch) / 0.0254 metre
    return static_cast<int32_t>(Rounded(pixels * PictureUnitsPerInch * 10000, units * 254));
}

bool RasterPixels(int32_t right, int32_t bottom, const RasterScale &scale, PixelSize &size, std::string &error)
{
    if (right <= 0 || bottom <= 0) {
        error = "the picture's bounds are empty";
        return false;
    }
    int64_t width, height;
    // A longer edge wins over dpi. At 1000, a picture of 4320 x 2160 units becomes 1000 x 500.
    if (scale.longerEdge > 0) {
        const int64_t longer = right > bottom ? right : bottom;
        width = Rounded(int64_t(right) * scale.longerEdge, longer);
        height = Rounded(int64_t(bottom) * scale.longerEdge, longer);
    } else if (scale.dpi > 0) {
        width = Rounded(int64_t(right) * scale.dpi, PictureUnitsPerInch);
        height = Rounded(int64_t(bottom) * scale.dpi, PictureUnitsPerInch);
    } else {
        error = "a PNG needs a resolution or a size above 0";
        return false;
    }
    // The short edge of a very thin picture can round to 0.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    // The side limits are tested first, which keeps the product from overflowing.
    if (width > 32767 || height > 32767 || width * height > MaxRasterPixels) {
        error = "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than a PNG of ours holds (ask for a smaller --dpi or --size)";
        return false;
    }
    size.width = static_cast<int32_t>(width);
    size.height = static_cast<int32_t>(height);
    // The resolution asked for, not the one the rounded size implies.
    size.pixelsPerMetre = scale.longerEdge > 0 ? PixelsPerMetre(width, right)
                                               : static_cast<int32_t>(Rounded(int64_t(scale.dpi) * 10000, 254));
    return true;
}
