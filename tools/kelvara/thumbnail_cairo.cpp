// The thumbnail through cairo, for the Linux tools.
#include <bit>
#include <cstring>

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "png_file.h"
#include "thumbnail_drawing.h"

namespace {

// The pictures drawn onto a new transparent surface; null, with the reason, when none can be.
cairo_surface_t *DrawThumbnail(const std::vector<LibraryPicture> &pictures, int32_t size, std::string &why)
{
    OwnedSurface surface(TransparentSurface(size, size, why));
    if (!surface)
        return nullptr;
    const OwnedContext owned(cairo_create(surface.get()));
    cairo_t *cr = owned.get();
    int drawn = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const LibraryPicture &p = pictures[i];
        // A picture that could not be imported brings its own reason; for the others the result of
        // drawing replaces this.
        std::string error = p.error;
        if (p.drawn) {
            const ThumbnailPlacement at = ThumbnailPlace(p.picture, i, pictures.size(), size);
            // A lone picture of 2000 by 1000 units in 256 pixels gets a scale of 0.128 and goes to
            // (0, 64). The translation comes before the scale because the place is in pixels,
            // while the clip that follows is in the picture's units.
            cairo_save(cr);
            cairo_translate(cr, at.x, at.y);
            cairo_scale(cr, at.scale, at.scale);
            cairo_rectangle(cr, 0, 0, p.picture.right, p.picture.bottom);
            cairo_clip(cr);
            error = DrawMetafile(cr, p.picture.metafileBits, p.picture.right, p.picture.bottom, 1.0);
            cairo_restore(cr);
        }
        if (error.empty())
            ++drawn;
        else if (why.empty())
            why = p.name + ": " + error;
    }
    // One drawn picture is enough. Release passes the surface to the caller, who must own it;
    // otherwise the handle destroys it on return.
    return drawn > 0 ? surface.release() : nullptr;
}

}  // namespace

bool ThumbnailPixels(const std::vector<LibraryPicture> &pictures, int32_t size, BgraImage &pixels, std::string &why)
{
    const OwnedSurface surface(DrawThumbnail(pictures, size, why));
    if (!surface)
        return false;
    // cairo requires a flush before its pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(surface.get());
    // cairo's ARGB32, a native-endian word a pixel, is premultiplied BGRA in a little-endian memory.
    static_assert(std::endian::native == std::endian::little);
    const unsigned char *data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    pixels.width = pixels.height = size;
    pixels.bgra.resize(size_t(size) * size_t(size) * 4);
    // Copied row by row because cairo sets the stride, while the destination is packed at size * 4
    // bytes a row, 1024 for 256 pixels.
    for (int32_t y = 0; y < size; ++y)
        std::memcpy(pixels.bgra.data() + size_t(y) * size_t(size) * 4, data + size_t(y) * size_t(stride),
                    size_t(size) * 4);
    return true;
}

bool ThumbnailPng(const std::string &title, const std::vector<LibraryPicture> &pictures, int32_t size,
                  std::vector<uint8_t> &png, std::string &why)
{
    const OwnedSurface surface(DrawThumbnail(pictures, size, why));
    // A null surface stops here with the reason already in `why`; otherwise the PNG is encoded
    // straight from the surface, without the copy ThumbnailPixels makes.
    return surface && PngBytes(surface.get(), ThumbnailPixelsPerMetre, title, png, why);
}
