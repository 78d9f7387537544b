#pragma once
// One graphic of a library replayed into a memory metafile, the way the import entry does it.

#include <cstdint>
#include <vector>

#include "common/errors.h"

struct ImportedPicture {
    std::vector<uint8_t> metafileBits;  // the standard metafile, header first, no placeable header
    int32_t right = 0, bottom = 0;      // the bounds (0, 0, right, bottom) in metafile units
};

// Renders graphic `index` with DrawGraphic onto a new metafile; throws FilterError.
ImportedPicture ImportPicture(const char *library, int32_t index, ProgressCallback progress);
