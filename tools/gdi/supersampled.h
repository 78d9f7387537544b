#pragma once
// Pictures drawn by GDI with smooth edges. GDI draws every pixel either wholly or not at all and
// has no alpha: so the scene is drawn Factor times finer along each axis, once on black and once
// on white, and each output pixel is the mean of its Factor x Factor samples, a sample being
// covered exactly where the two drawings agree. Large scenes are drawn a band of rows at a time.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "raster.h"

// Samples along each axis of an output pixel: 16 to a pixel, 17 levels of coverage, as many as
// an edge needs to look smooth at the sizes pictures are shown at.
constexpr int32_t SupersamplingFactor = 4;

// Where the scene's output pixels fall on the device being drawn: output pixel (x, y) covers
// device pixels from (x * factor - originX, y * factor - originY), factor along each axis.
struct SampleGrid {
    int32_t factor = SupersamplingFactor;
    int32_t originX = 0, originY = 0;
};

// A top-down 32-bit DIB section of width x height, its pixels at `bits` (BGRA rows, top first);
// null when GDI cannot make one.
HBITMAP CreateTopDownDib(HDC dc, int32_t width, int32_t height, void *&bits);

// Draws onto `dc` (MM_TEXT, on a ground already painted); empty, or why it failed.
using GdiScene = std::function<std::string(HDC dc, const SampleGrid &grid)>;

// The scene's width x height pixels, premultiplied, transparent where nothing is drawn. False
// with the reason when GDI cannot make its bitmaps or the scene fails; throws bad_alloc when
// memory runs out.
bool DrawSupersampled(int32_t width, int32_t height, const GdiScene &scene, BgraImage &image, std::string &error);
