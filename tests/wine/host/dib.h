#pragma once
// 32-bit bitmaps that GDI draws into and we read back: screenshots, played metafiles.

#include <windows.h>

#include <string>

namespace host {

// A DIB section of width x height pixels, rows top to bottom, 4 bytes each (blue, green, red,
// unused); null when it cannot be made.
HBITMAP CreateTopDownDib(HDC dc, int width, int height, void **pixels);

// Those pixels as a PNG file's bytes (8-bit RGB).
std::string DibPng(int width, int height, const void *pixels);

}  // namespace host
