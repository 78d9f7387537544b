#pragma once
// PNG files of premultiplied pixels, encoded by Windows' own imaging component (WIC): 8-bit
// RGBA, the resolution as a pHYs chunk and the title as an iTXt "Title", as on Linux.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

// The PNG file of the image, `pixelsPerMetre` on both axes, titled with the UTF-8 `title` unless
// it is empty. False with the reason when WIC cannot be had or fails; throws bad_alloc when
// memory runs out.
bool WicPngBytes(const BgraImage &image, int32_t pixelsPerMetre, std::string_view title, std::vector<uint8_t> &bytes,
                 std::string &error);
