#pragma once
// PNG files of pictures drawn by cairo: the file of an image surface with its resolution (pHYs)
// and a title (iTXt) stored in it, through our own encoder.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture_file.h"
#include "raster.h"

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
