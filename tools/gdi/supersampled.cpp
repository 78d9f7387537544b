/*
 * Turns a scene of hard-edged GDI drawing into premultiplied pixels with coverage as alpha. The
 * output is cut into bands; for each, the scene is called twice, on a black and then a white
 * bitmap of the same size, and the two are compared sample by sample and averaged into the image.
 * The scene must therefore draw the same thing on every call, moved only by the grid's origin.
 * Both bitmaps are reused from band to band.
 */
#include "supersampled.h"

#include <algorithm>

HBITMAP CreateTopDownDib(HDC dc, int32_t width, int32_t height, void *&bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which the row arithmetic in Row relies
    // on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

namespace {

// The samples of one band's bitmap: a few MiB each, two of them.
constexpr int64_t BandSamples = int64_t(1) << 21;

// A top-down 32-bit DIB section selected into a memory DC of its own.
class SampleBitmap {
public:
    SampleBitmap(int32_t width, int32_t height) : dc(CreateCompatibleDC(nullptr))
    {
        if (dc)
            bitmap = CreateTopDownDib(dc, width, height, bits);
        // Set only once the DC, the bitmap and the selection have all succeeded, so this one
        // handle tells whether the object is usable.
        if (bitmap)
            old = SelectObject(dc, bitmap);
    }
    ~SampleBitmap()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (old)
            SelectObject(dc, old);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    SampleBitmap(const SampleBitmap &) = delete;
    SampleBitmap &operator=(const SampleBitmap &) = delete;

    explicit operator bool() const { return old != nullptr; }
    HDC Dc() const { return dc; }
    const uint32_t *Row(int32_t y, int32_t width) const
    {
        return static_cast<const uint32_t *>(bits) + size_t(y) * size_t(width);
    }

private:
    HDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void *bits = nullptr;
};

// The scene drawn on a ground of `ground` over the whole bitmap.
std::string DrawOn(const SampleBitmap &bitmap, int32_t width, int32_t height, int ground, const GdiScene &scene,
                   const SampleGrid &grid)
{
    const RECT all{0, 0, width, height};
    // Covers the whole bitmap, which also wipes what the band before left there.
    FillRect(bitmap.Dc(), &all, static_cast<HBRUSH>(GetStockObject(ground)));
    std::string error = scene(bitmap.Dc(), grid);
    // GDI may batch its calls; the samples are read straight from memory next, so the drawing must
    // be finished by then.
    GdiFlush();
    return error;
}

}  // namespace

bool DrawSupersampled(int32_t width, int32_t height, const GdiScene &scene, BgraImage &image, std::string &error)
{
    constexpr int32_t f = SupersamplingFactor;
    constexpr uint32_t samples = f * f;
    const int32_t deviceWidth = width * f;
    // A width of 1000 gives 4000 samples across and 2097152 / 16000 = 131 output rows to a band,
    // 524 device rows. However wide the picture, a band has at least one row.
    const int32_t bandRows =
        static_cast<int32_t>(std::clamp<int64_t>(BandSamples / (int64_t(deviceWidth) * f), 1, height));
    const int32_t deviceRows = bandRows * f;
    image.width = width;
    image.height = height;
    image.bgra.assign(size_t(width) * size_t(height) * 4, 0);
    const SampleBitmap black(deviceWidth, deviceRows), white(deviceWidth, deviceRows);
    if (!black || !white) {
        error = "GDI cannot make a bitmap of " + std::to_string(deviceWidth) + " x " + std::to_string(deviceRows) +
                " pixels";
        return false;
    }
    for (int32_t top = 0; top < height; top += bandRows) {
        // The origin moves the band's first output row to device row 0. A shorter last band still
        // draws on the full bitmap, but its surplus rows are not read.
        const SampleGrid grid{f, 0, top * f};
        error = DrawOn(black, deviceWidth, deviceRows, BLACK_BRUSH, scene, grid);
        if (error.empty())
            error = DrawOn(white, deviceWidth, deviceRows, WHITE_BRUSH, scene, grid);
        if (!error.empty())
            return false;
        for (int32_t y = top; y < std::min(height, top + bandRows); ++y) {
            uint8_t *out = image.bgra.data() + size_t(y) * size_t(width) * 4;
            for (int32_t x = 0; x < width; ++x, out += 4) {
                uint32_t covered = 0, blue = 0, green = 0, red = 0;
                for (int32_t sy = 0; sy < f; ++sy) {
                    const uint32_t *b = black.Row((y - top) * f + sy, deviceWidth) + x * f;
                    const uint32_t *w = white.Row((y - top) * f + sy, deviceWidth) + x * f;
                    for (int32_t sx = 0; sx < f; ++sx) {
                        // The top byte of a 32-bit BI_RGB pixel is no part of the colour, so it is
                        // left out of the comparison.
                        const uint32_t colour = b[sx] & 0xFFFFFFu;
                        if (colour != (w[sx] & 0xFFFFFFu))
                            continue;  // the ground shows through: not drawn
                        ++covered;
                        blue += colour & 0xFFu;
                        green += (colour >> 8) & 0xFFu;
                        red += colour >> 16;
                    }
                }
                // Means, rounded; a colour's sum is at most 255 times the covered samples, so
                // each colour stays at most the alpha.
                out[0] = static_cast<uint8_t>((blue + samples / 2) / samples);
                out[1] = static_cast<uint8_t>((green + samples / 2) / samples);
                out[2] = static_cast<uint8_t>((red + samples / 2) / samples);
                // Dividing by all 16 samples, not just the covered ones, is what premultiplies:
                // pure red on 8 of them gives red (2040 + 8) / 16 = 128 and alpha 128.
                out[3] = static_cast<uint8_t>((covered * 255 + samples / 2) / samples);
            }
        }
    }
    return true;
}
