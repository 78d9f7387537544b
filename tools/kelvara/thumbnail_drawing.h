#pragma once
// A library's thumbnail drawn: the first graphic fitted into a square of `size` pixels, or the
// first four two by two, transparent around them; a graphic that cannot be drawn leaves its
// square empty. Drawn by cairo on Linux (thumbnail_cairo.cpp) and by GDI on Windows
// (thumbnail_gdi.cpp), both placing each graphic where ThumbnailPlace says.

#include <cstdint>
#include <string>
#include <vector>

#include "library_pictures.h"
#include "raster.h"

// The graphics a library of more than one shows: the first four.
constexpr size_t MosaicGraphics = 4;
// A thumbnail has no physical size; its PNG is stored as a screen's 96 pixels to the inch.
constexpr int32_t ThumbnailPixelsPerMetre = 3780;

// Where a picture goes: its (0, 0) at output pixel (x, y), `scale` pixels to its unit, clipped
// to its bounds.
struct ThumbnailPlacement {
    double x = 0, y = 0, scale = 1;
};

// Picture `i` of `count` (1 alone, else up to 4 two by two, a 32nd of the side apart), fitted
// into its square with its aspect kept, centred.
inline ThumbnailPlacement ThumbnailPlace(const ImportedPicture &p, size_t i, size_t count, int32_t size)
{
    const bool mosaic = count > 1;
    const double gap = mosaic ? size / 32 : 0, side = mosaic ? (size - gap) / 2 : size;
    const double x = double(i % 2) * (side + gap), y = double(i / 2) * (side + gap);
    const double scale = side / (p.right > p.bottom ? p.right : p.bottom);
    return {x + (side - p.right * scale) / 2, y + (side - p.bottom * scale) / 2, scale};
}

// The thumbnail's size x size pixels (raster.h: premultiplied BGRA, top-down, 32 bits a pixel,
// what IThumbnailProvider's WTSAT_ARGB bitmap holds). False, with the first graphic's failure
// in `why`, when none can be drawn; `why` may name a failure even when others were drawn.
// Throws bad_alloc when memory runs out. This signature is kept as it is: the Explorer
// thumbnail provider is built on it.
bool ThumbnailPixels(const std::vector<LibraryPicture> &pictures, int32_t size, BgraImage &pixels, std::string &why);

// The same pixels as a PNG titled `title` (UTF-8), at ThumbnailPixelsPerMetre.
bool ThumbnailPng(const std::string &title, const std::vector<LibraryPicture> &pictures, int32_t size,
                  std::vector<uint8_t> &png, std::string &why);
