// The PNG and PDF formats of picture_file.h, for the Linux tools.
#include "pdf_file.h"
#include "picture_file.h"
#include "png_file.h"

// Any format is answered with true, and the string is left alone.
bool PictureFormatWritten(PictureFormat, std::string &) { return true; }

bool CairoPictureBytes(PictureFormat format, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                       const RasterScale &scale, std::string_view title, std::vector<uint8_t> &bytes,
                       std::string &error)
{
    if (format == PictureFormat::Png)
        return PicturePng(bits, right, bottom, scale, title, bytes, error);
    // Any format but Png becomes a one-page PDF, where scale plays no part. The title also names
    // the page, so a drawing error begins with it.
    return PdfBytes(std::string(title), {PdfPage{&bits, right, bottom, std::string(title)}}, false, bytes, error);
}
