#pragma once
// PNG files of pictures: their pixel size at a resolution, and the file of an image surface
// with that resolution (pHYs) and a title (iTXt) stored in it, through our own encoder.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture_file.h"

struct PixelSize {
    int32_t width = 0, height = 0;
    int32_t pixelsPerMetre = 0;  // along x, as pHYs stores it; the picture's own scale
};

// The pixels of a picture of (0, 0, right, bottom) at 2160 units to the inch, each edge at
// least one pixel. False, with the reason, when it would be larger than MaxRasterPixels or
// than cairo's 32767 a side, or the scale asks for nothing sensible.
constexpr int64_t MaxRasterPixels = int64_t(1) << 26;
bool RasterPixels(int32_t right, int32_t bottom, const RasterScale &scale, PixelSize &size, std::string &error);

// 8-bit RGBA (cairo's ARGB32 surface unpremultiplied), a pHYs chunk of `pixelsPerMetre` on
// both axes and, unless it is empty, the UTF-8 `title` as an iTXt "Title". Throws bad_alloc
// when memory runs out.
bool PngBytes(cairo_surface_t *surface, int32_t pixelsPerMetre, std::string_view title, std::vector<uint8_t> &bytes,
              std::string &error);

// An ARGB32 surface, transparent, of the size; null, with the reason, when cairo cannot make one.
cairo_surface_t *TransparentSurface(int32_t width, int32_t height, std::string &error);

// A picture played onto a transparent surface of its pixel size, as a PNG file titled `title`.
bool PicturePng(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, const RasterScale &scale,
                std::string_view title, std::vector<uint8_t> &bytes, std::string &error);

// The resolution of `pixels` over `units` picture units, in pixels per metre, rounded.
int32_t PixelsPerMetre(int64_t pixels, int64_t units);
