// The sheet's PNG through GDI, for the Windows tools: the graphics drawn by the player's GDI
// canvas, the names by GDI's text, the file encoded by WIC.
#include <windows.h>

#include "picture_gdi.h"
#include "png_wic.h"
#include "sheet_pages.h"

namespace {

std::wstring Utf16(const std::string &utf8)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(n > 0 ? size_t(n) : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// A sans-serif font whose em is `height` device pixels (cairo's font size), drawn without
// antialiasing of its own: smoothed text takes the colour of what lies under it,
// which would tell the black ground from the white one along every letter.
class LabelFont {
public:
    LabelFont(HDC dc, int height)
        : dc(dc), font(CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                   VARIABLE_PITCH | FF_SWISS, L"Arial"))
    {
        if (font)
            old = SelectObject(dc, font);
    }
    ~LabelFont()
    {
        if (old)
            SelectObject(dc, old);
        if (font)
            DeleteObject(font);
    }
    LabelFont(const LabelFont &) = delete;
    LabelFont &operator=(const LabelFont &) = delete;
    explicit operator bool() const { return old != nullptr; }

private:
    HDC dc;
    HFONT font;
    HGDIOBJ old = nullptr;
};

// The sheet with sheet unit (x, y) at output pixel (x * sx, y * sy).
std::string DrawSheet(HDC dc, const SampleGrid &grid, const std::vector<SheetEntry> &entries,
                      const SheetLayout &layout, double sx, double sy)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry &e = entries[i];
        const SheetCell &cell = layout.cells[i];
        if (!e.bits)
            continue;
        const std::string error = DrawMetafileGdi(dc, *e.bits, e.right, e.bottom,
                                                  PlacedOnGrid(grid, cell.x * sx, cell.y * sy, sx, sy), grid.factor);
        if (!error.empty())
            return e.name + ": " + error;
    }
    const LabelFont font(dc, static_cast<int>(layout.fontSize * sy * grid.factor + 0.5));
    if (!font)
        return "cannot draw the names: GDI made no font";
    SetTextAlign(dc, TA_CENTER | TA_BASELINE | TA_NOUPDATECP);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring name = Utf16(entries[i].name);
        const DevicePlacement at = PlacedOnGrid(grid, layout.cells[i].labelX * sx, layout.cells[i].labelY * sy, 1, 1);
        TextOutW(dc, static_cast<int>(at.dx), static_cast<int>(at.dy), name.c_str(), static_cast<int>(name.size()));
    }
    return "";
}

}  // namespace

bool SheetPng(const std::string &title, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
              int32_t dpi, std::vector<uint8_t> &bytes, std::string &error)
{
    PixelSize size;
    if (!SheetPixels(layout, dpi, size, error))
        return false;
    const double sx = double(size.width) / layout.width, sy = double(size.height) / layout.height;
    BgraImage image;
    return DrawSupersampled(size.width, size.height, [&](HDC dc, const SampleGrid &grid) {
        return DrawSheet(dc, grid, entries, layout, sx, sy);
    }, image, error) && WicPngBytes(image, size.pixelsPerMetre, title, bytes, error);
}
