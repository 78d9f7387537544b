#pragma once
// A library's thumbnail from its bytes in memory, as `kelvara thumbnail` draws it (the first
// graphic, or the first four two by two, transparent around them), within the limits of a
// thumbnail drawn inside another program's process (thumbnail_limits.h). Plain data only: the caller
// talks to the shell through Windows' own headers, which the filter's platform layer cannot
// stand beside.

#include <cstdint>
#include <vector>

#include "thumbnail_limits.h"

// The thumbnail's size x size pixels, premultiplied BGRA, rows top to bottom, into `pixels`.
// 0, or the filter's code: that of a library whose graphics cannot be listed (none at all is
// Bad file data), of the first graphic when none can be drawn (Out of memory past the heap
// budget among them), or Cancelled once `deadline` has passed.
int LibraryThumbnailPixels(std::vector<uint8_t> library, int32_t size, const ThumbnailDeadline &deadline,
                           std::vector<uint8_t> &pixels);
