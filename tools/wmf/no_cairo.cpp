// The web module writes WMF and SVG only: PNG and PDF are drawn by cairo, which it does not
// have (kelvara.exe draws its PNG by GDI, tools/gdi).
#include "picture_file.h"

namespace {
const char *const Reason = "PNG and PDF are written by kelvara on Linux only";
}

bool PictureFormatWritten(PictureFormat format, std::string &why)
{
    if (format == PictureFormat::Wmf || format == PictureFormat::Svg)
        return true;
    why = Reason;
    return false;
}

bool CairoPictureBytes(PictureFormat, const std::vector<uint8_t> &, int32_t, int32_t, const RasterScale &,
                       std::string_view, std::vector<uint8_t> &, std::string &error)
{
    error = Reason;
    return false;
}
