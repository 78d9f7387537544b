// Builds without cairo (kelvara.exe, the web module) write WMF and SVG only: PNG and PDF are
// drawn by cairo, which those builds do not have.
#include "picture_file.h"

bool CairoPictureBytes(PictureFormat, const std::vector<uint8_t> &, int32_t, int32_t, const RasterScale &,
                       const std::string &, std::vector<uint8_t> &, std::string &error)
{
    error = "PNG and PDF are written by kelvara on Linux only";
    return false;
}
