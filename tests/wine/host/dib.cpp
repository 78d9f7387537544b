/*
 * Makes 32-bit bitmaps whose pixels the program can read directly, and turns such pixels into a
 * PNG without their unused fourth byte.
 */
#include "dib.h"

#include <vector>

#include "png.h"

namespace host {

HBITMAP CreateTopDownDib(HDC dc, int width, int height, void **pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

std::string DibPng(int width, int height, const void *pixels)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    const auto *bgrx = static_cast<const uint8_t *>(pixels);
    // Rows of 4-byte pixels need no padding, so one index runs over the whole image: pixel 2 is
    // read from bytes 8 to 10 and written, in reverse order, to bytes 6 to 8.
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        rgb[i * 3] = bgrx[i * 4 + 2];
        rgb[i * 3 + 1] = bgrx[i * 4 + 1];
        rgb[i * 3 + 2] = bgrx[i * 4];
    }
    return EncodePng(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgb);
}

}  // namespace host
