#pragma once
// The graphics a library's thumbnail shows, imported from the library's bytes in memory: the
// first alone, or the first four when it holds more. Plain data, for the drawing, which is done
// by Windows' own GDI and so cannot see the filter's platform layer.

#include <cstdint>
#include <vector>

#include "limits.h"

struct ThumbnailPicture {
    int code = 0;                       // 0, or the filter's code for why it cannot be drawn
    std::vector<uint8_t> metafileBits;  // the standard metafile, header first
    int32_t right = 0, bottom = 0;      // its bounds (0, 0, right, bottom)
};

// 0, or the filter's code for a library whose graphics cannot be listed (none at all is Bad file
// data), or Cancelled once `deadline` has passed, at whichever graphic. A graphic that fails
// otherwise (Out of memory past the heap budget among them) keeps its code and stops nothing.
int ThumbnailPictures(std::vector<uint8_t> library, const ThumbnailDeadline &deadline,
                      std::vector<ThumbnailPicture> &pictures);
