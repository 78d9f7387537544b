#pragma once
// A picture's raster, whoever draws it (cairo on Linux, GDI on Windows): its size in pixels at a
// scale, and its pixels as premultiplied BGRA.

#include <cstdint>
#include <string>
#include <vector>

#include "picture_file.h"

struct PixelSize {
    int32_t width = 0, height = 0;
    int32_t pixelsPerMetre = 0;  // along x, as pHYs stores it; the picture's own scale
};

// The pixels of a picture of (0, 0, right, bottom) at 2160 units to the inch, each edge at
// least one pixel. False, with the reason, when it would be larger than MaxRasterPixels or
// than 32767 a side, or the scale asks for nothing sensible.
constexpr int64_t MaxRasterPixels = int64_t(1) << 26;
bool RasterPixels(int32_t right, int32_t bottom, const RasterScale &scale, PixelSize &size, std::string &error);

// The resolution of `pixels` over `units` picture units, in pixels per metre, rounded.
int32_t PixelsPerMetre(int64_t pixels, int64_t units);

// Pixels as Windows' 32-bit top-down DIBs and cairo's ARGB32 images hold them: 4 bytes a pixel
// in the order blue, green, red, alpha, the colours premultiplied by alpha (each at most alpha),
// rows width * 4 bytes apart from the top row down. What IThumbnailProvider hands over as a
// WTSAT_ARGB bitmap.
struct BgraImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4 bytes
};
