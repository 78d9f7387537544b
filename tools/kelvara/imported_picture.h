#pragma once
// One graphic of a library as the import entry leaves it: the metafile and its bounds. Plain
// data, for code that draws pictures without the filter's platform (GDI's drawing on Windows).

#include <cstdint>
#include <vector>

struct ImportedPicture {
    std::vector<uint8_t> metafileBits;  // the standard metafile, header first, no placeable header
    int32_t right = 0, bottom = 0;      // the bounds (0, 0, right, bottom) in metafile units
};
