#include "thumbnail_drawing.h"

#include <windows.h>

#include "common/errors.h"

namespace {

// A DIB section of size x size pixels, rows top to bottom, selected into its own DC.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ was = nullptr;
    uint32_t *pixels = nullptr;

    explicit Canvas(int32_t size)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (bitmap) {
            was = SelectObject(dc, bitmap);
            pixels = static_cast<uint32_t *>(bits);
        }
    }
    ~Canvas()
    {
        if (was)
            SelectObject(dc, was);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
};

// The picture fitted into the square (x, y, side, side), its aspect kept, centred.
bool DrawFitted(HDC dc, const ThumbnailPicture &p, double x, double y, double side)
{
    const double scale = side / (p.right > p.bottom ? p.right : p.bottom);
    const int left = int(x + (side - p.right * scale) / 2), top = int(y + (side - p.bottom * scale) / 2);
    const int width = int(p.right * scale + 0.5), height = int(p.bottom * scale + 0.5);
    const HMETAFILE metafile = SetMetaFileBitsEx(UINT(p.metafileBits.size()), p.metafileBits.data());
    if (!metafile)
        return false;
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, p.right, p.bottom, nullptr);
    SetViewportOrgEx(dc, left, top, nullptr);
    SetViewportExtEx(dc, width, height, nullptr);
    IntersectClipRect(dc, 0, 0, p.right, p.bottom);
    const bool played = PlayMetaFile(dc, metafile);
    RestoreDC(dc, saved);
    DeleteMetaFile(metafile);
    return played;
}

// The pictures on a background of `colour`; how many were drawn, -1 when the canvas cannot be had.
int DrawAll(const std::vector<ThumbnailPicture> &pictures, int32_t size, COLORREF colour, std::vector<uint32_t> &out)
{
    const Canvas canvas(size);
    if (!canvas.pixels)
        return -1;
    const HBRUSH background = CreateSolidBrush(colour);
    const RECT all{0, 0, size, size};
    FillRect(canvas.dc, &all, background);
    DeleteObject(background);
    const bool mosaic = pictures.size() > 1;
    const double gap = mosaic ? size / 32 : 0, tile = mosaic ? (size - gap) / 2 : size;
    int drawn = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].code == 0 &&
            DrawFitted(canvas.dc, pictures[i], (i % 2) * (tile + gap), double(i / 2) * (tile + gap), tile))
            ++drawn;
    GdiFlush();
    out.assign(canvas.pixels, canvas.pixels + size_t(size) * size);
    return drawn;
}

}  // namespace

// GDI paints opaquely: drawn once on black and once on white, a pixel that comes out the same on
// both is painted, and one that follows the background is not.
int DrawThumbnail(const std::vector<ThumbnailPicture> &pictures, int32_t size, std::vector<uint8_t> &pixels)
{
    std::vector<uint32_t> onBlack, onWhite;
    const int drawn = DrawAll(pictures, size, RGB(0, 0, 0), onBlack);
    if (drawn < 0 || DrawAll(pictures, size, RGB(255, 255, 255), onWhite) < 0)
        return OutOfMemory;
    if (drawn == 0) {
        for (const ThumbnailPicture &p : pictures)
            if (p.code != 0)
                return p.code;
        return MetafileFailed;
    }
    pixels.resize(onBlack.size() * 4);
    for (size_t i = 0; i < onBlack.size(); ++i) {
        const uint32_t black = onBlack[i], white = onWhite[i];
        const uint32_t alpha = 255 - (((white >> 8) & 0xFF) - ((black >> 8) & 0xFF));
        const uint32_t bgra = (black & 0xFFFFFF) | alpha << 24;
        for (int b = 0; b < 4; ++b)
            pixels[i * 4 + b] = uint8_t(bgra >> (8 * b));
    }
    return 0;
}
