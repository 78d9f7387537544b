#pragma once
// A thumbnail's pictures drawn by Windows' GDI, as `kelvara thumbnail` lays them out.

#include <cstdint>
#include <vector>

#include "thumbnail_pictures.h"

// `size` x `size` pixels, premultiplied BGRA, rows top to bottom, transparent around the
// pictures. 0, or when none can be drawn the code of the first that could not.
int DrawThumbnail(const std::vector<ThumbnailPicture> &pictures, int32_t size, std::vector<uint8_t> &pixels);
