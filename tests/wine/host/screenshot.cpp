#include "screenshot.h"

#include <cstdio>

#include "dib.h"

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
    void *pixels = nullptr;
    HBITMAP bitmap = CreateTopDownDib(memory, width, height, &pixels);
    bool ok = bitmap != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        GdiFlush();
        const std::string png = DibPng(width, height, pixels);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        if (ok) {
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
