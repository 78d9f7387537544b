#include "screenshot.h"

#include <cstdio>
#include <vector>

#include "png.h"

namespace host {

bool SaveScreenshot(HWND window, const std::string &path)
{
    RECT r{};
    if (!GetWindowRect(window, &r))
        return false;
    const int width = r.right - r.left, height = r.bottom - r.top;

    // The window's own pixels, frame and children included, as its thread last painted them:
    // what the screen shows once the window system has copied them there.
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        GdiFlush();
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        const auto *bgrx = static_cast<const uint8_t *>(pixels);
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            rgb[i * 3] = bgrx[i * 4 + 2];
            rgb[i * 3 + 1] = bgrx[i * 4 + 1];
            rgb[i * 3 + 2] = bgrx[i * 4];
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        if (ok) {
            const std::string png = EncodePng(width, height, rgb);
            FILE *f = std::fopen(path.c_str(), "wb");
            ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
            if (f)
                ok = std::fclose(f) == 0 && ok;
        }
    }
    DeleteDC(memory);
    ReleaseDC(window, source);
    return ok;
}

}  // namespace host
