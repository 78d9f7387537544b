/*
 * Plays a metafile as the scene of the supersampler, so the same records are played again for each
 * band and ground, each time placed for that band's origin.
 */
#include "picture_gdi.h"

DevicePlacement PlacedOnGrid(const SampleGrid &grid, double x, double y, double scaleX, double scaleY)
{
    // With factor 4 and originY 400, output row 100 lands on device row 0.
    return DevicePlacement{scaleX * grid.factor, scaleY * grid.factor, x * grid.factor - grid.originX,
                           y * grid.factor - grid.originY};
}

bool GdiPicturePixels(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, int32_t width, int32_t height,
                      BgraImage &image, std::string &error)
{
    return DrawSupersampled(width, height, [&](HDC dc, const SampleGrid &grid) {
        return DrawMetafileGdi(dc, bits, right, bottom,
                               PlacedOnGrid(grid, 0, 0, double(width) / right, double(height) / bottom), grid.factor);
    }, image, error);
}
