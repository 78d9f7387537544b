#pragma once
// Our PNG encoder, through libpng: cairo's premultiplied ARGB32 pixels written as 8-bit RGBA,
// unpremultiplied row by row as they are compressed, with the resolution (pHYs) and a title
// (iTXt) as chunks of their own.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An image of cairo's ARGB32 format: a native-endian 32-bit word a pixel, alpha in the top
// byte, the colours premultiplied by it; rows `stride` bytes apart.
struct PngImage {
    const unsigned char *pixels = nullptr;
    int32_t width = 0, height = 0, stride = 0;
};

// How the rows are filtered and compressed (libpng's PNG_FILTER_* mask, zlib's level and
// strategy). The defaults are the fastest the benchmark (BM_PngChoices) found whose every
// sample stays within 1.1 times the size of cairo's own writer (adaptive filters, level 6):
// clip art is mostly flat colour on a transparent ground, and the Up filter alone makes a flat
// area's rows zeros after the first, so that trying every filter on every row buys nothing;
// below level 4 the files grow by half.
struct PngChoices {
    int filters = PNG_FILTER_UP;
    int level = 4;
    int strategy = Z_DEFAULT_STRATEGY;
};

// The row of `width` premultiplied pixels as RGBA bytes, each colour c of alpha a turned into
// (c * 255 + a / 2) / a, as cairo's own writer and every reader that premultiplies again
// expect; a fully transparent pixel is four zeros.
void UnpremultipliedRow(const unsigned char *argb, int32_t width, unsigned char *rgba);

// The PNG file of the image, with `pixelsPerMetre` on both axes and, unless it is empty, the
// UTF-8 `title` as an iTXt "Title". False with the reason when libpng refuses; throws
// bad_alloc when memory runs out.
bool EncodePng(const PngImage &image, int32_t pixelsPerMetre, std::string_view title, const PngChoices &choices,
               std::vector<uint8_t> &bytes, std::string &error);
