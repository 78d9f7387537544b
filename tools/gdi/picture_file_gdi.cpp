// The PNG format of picture_file.h for the Windows tools: drawn by GDI, encoded by WIC. PDF is
// cairo's, which only the Linux tools link.
#include "picture_file.h"
#include "picture_gdi.h"
#include "png_wic.h"

namespace {
const char *const NoPdf = "PDF is written by kelvara on Linux only";
}

bool PictureFormatWritten(PictureFormat format, std::string &why)
{
    if (format != PictureFormat::Pdf)
        return true;
    why = NoPdf;
    return false;
}

bool CairoPictureBytes(PictureFormat format, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                       const RasterScale &scale, std::string_view title, std::vector<uint8_t> &bytes,
                       std::string &error)
{
    if (format != PictureFormat::Png) {
        error = NoPdf;
        return false;
    }
    PixelSize size;
    BgraImage image;
    return RasterPixels(right, bottom, scale, size, error) &&
           GdiPicturePixels(bits, right, bottom, size.width, size.height, image, error) &&
           WicPngBytes(image, size.pixelsPerMetre, title, bytes, error);
}
