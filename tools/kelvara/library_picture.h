#pragma once
// A graphic as the verbs hold it once imported: its metafile and bounds, and for those that show
// several graphics at once its name and whether it could be drawn. Free of the platform's
// headers, so that drawing on Windows' own GDI takes it in a build whose filter runs on our
// platform layer (the 64-bit kelvara.exe).

#include <cstdint>
#include <string>
#include <vector>

struct ImportedPicture {
    std::vector<uint8_t> metafileBits;  // the standard metafile, header first, no placeable header
    int32_t right = 0, bottom = 0;      // the bounds (0, 0, right, bottom) in metafile units
};

struct LibraryPicture {
    std::string name;         // UTF-8, as people read it
    bool drawn = false;       // false: `error` says why
    ImportedPicture picture;
    std::string error;
};
