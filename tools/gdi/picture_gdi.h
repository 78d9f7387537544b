#pragma once
// One picture drawn by GDI, smooth-edged, onto a transparent raster: what a Windows PNG holds.

#include <cstdint>
#include <string>
#include <vector>

#include "gdi_canvas.h"
#include "raster.h"
#include "supersampled.h"

// The placement of picture units onto the device of `grid` for a picture whose (0, 0) falls on
// output pixel (x, y) and which is `scaleX`, `scaleY` output pixels to its unit.
DevicePlacement PlacedOnGrid(const SampleGrid &grid, double x, double y, double scaleX, double scaleY);

// The metafile of bounds (0, 0, right, bottom) drawn over the whole of a width x height raster.
// False with the reason when it cannot be played or drawn; throws bad_alloc when memory runs out.
bool GdiPicturePixels(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, int32_t width, int32_t height,
                      BgraImage &image, std::string &error);
