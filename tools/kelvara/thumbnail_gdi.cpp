// The thumbnail through GDI, smooth-edged, for the Windows tools and the Explorer thumbnail
// provider; its PNG encoded by WIC.
#include "picture_gdi.h"
#include "png_wic.h"
#include "thumbnail_drawing.h"

bool ThumbnailPixels(const std::vector<LibraryPicture> &pictures, int32_t size, BgraImage &pixels, std::string &why)
{
    int drawn = 0;
    // Each band of the raster draws every picture: the failures are counted in the first.
    bool counting = true;
    std::string failed;
    const bool made = DrawSupersampled(size, size, [&](HDC dc, const SampleGrid &grid) {
        for (size_t i = 0; i < pictures.size(); ++i) {
            const LibraryPicture &p = pictures[i];
            std::string error = p.error;
            if (p.drawn) {
                const ThumbnailPlacement at = ThumbnailPlace(p.picture, i, pictures.size(), size);
                error = DrawMetafileGdi(dc, p.picture.metafileBits, p.picture.right, p.picture.bottom,
                                        PlacedOnGrid(grid, at.x, at.y, at.scale, at.scale), grid.factor);
            }
            if (!counting)
                continue;
            if (error.empty())
                ++drawn;
            else if (why.empty())
                why = p.name + ": " + error;
        }
        counting = false;
        return std::string();
    }, pixels, failed);
    if (!made)
        why = failed;
    return made && drawn > 0;
}

bool ThumbnailPng(const std::string &title, const std::vector<LibraryPicture> &pictures, int32_t size,
                  std::vector<uint8_t> &png, std::string &why)
{
    BgraImage pixels;
    return ThumbnailPixels(pictures, size, pixels, why) &&
           WicPngBytes(pixels, ThumbnailPixelsPerMetre, title, png, why);
}
