/*
 * Renders a metafile onto an image surface and turns the pixels into a PNG file. PicturePng
 * settles the pixel size, plays the picture through a context scaled to fit, and hands the surface
 * to PngBytes for encoding. A step that fails leaves its reason in error and ends the work.
 */
#include "png_file.h"

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "png_writer.h"

cairo_surface_t *TransparentSurface(int32_t width, int32_t height, std::string &error)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo returns an error surface rather than null, so the status has to be asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        error = "cannot make an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return nullptr;
    }
    return surface;  // cairo clears a new image surface
}

bool PngBytes(cairo_surface_t *surface, int32_t pixelsPerMetre, std::string_view title, std::vector<uint8_t> &bytes,
              std::string &error)
{
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(surface);
    const PngImage image{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                         cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    if (!image.pixels) {
        error = "cannot write the PNG: the image holds no pixels";
        return false;
    }
    return EncodePng(image, pixelsPerMetre, title, PngChoices{}, bytes, error);
}

bool PicturePng(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, const RasterScale &scale,
                std::string_view title, std::vector<uint8_t> &bytes, std::string &error)
{
    PixelSize size;
    if (!RasterPixels(right, bottom, scale, size, error))
        return false;
    const OwnedSurface surface(TransparentSurface(size.width, size.height, error));
    if (!surface)
        return false;
    // Declared outside the block because the context, which is asked for it, is gone before the
    // surface is encoded.
    cairo_status_t status;
    {
        const OwnedContext cr(cairo_create(surface.get()));
        // Each axis has its own factor, so the bounds fill the surface exactly even when rounded
        // pixel sizes change the proportions slightly.
        cairo_scale(cr.get(), double(size.width) / right, double(size.height) / bottom);
        error = DrawMetafile(cr.get(), bits, right, bottom, 1.0);
        status = cairo_status(cr.get());
    }
    if (error.empty() && status != CAIRO_STATUS_SUCCESS)
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
    return error.empty() && PngBytes(surface.get(), size.pixelsPerMetre, title, bytes, error);
}
