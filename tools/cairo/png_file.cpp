#include "png_file.h"

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "png_writer.h"

namespace {

// round(value / divisor) for positive numbers
int64_t Rounded(int64_t value, int64_t divisor) { return (value + divisor / 2) / divisor; }

}  // namespace

int32_t PixelsPerMetre(int64_t pixels, int64_t units)
{
    // pixels / (units / 2160 inch) / 0.0254 metre
    return static_cast<int32_t>(Rounded(pixels * PictureUnitsPerInch * 10000, units * 254));
}

bool RasterPixels(int32_t right, int32_t bottom, const RasterScale &scale, PixelSize &size, std::string &error)
{
    if (right <= 0 || bottom <= 0) {
        error = "the picture's bounds are empty";
        return false;
    }
    int64_t width, height;
    if (scale.longerEdge > 0) {
        const int64_t longer = right > bottom ? right : bottom;
        width = Rounded(int64_t(right) * scale.longerEdge, longer);
        height = Rounded(int64_t(bottom) * scale.longerEdge, longer);
    } else if (scale.dpi > 0) {
        width = Rounded(int64_t(right) * scale.dpi, PictureUnitsPerInch);
        height = Rounded(int64_t(bottom) * scale.dpi, PictureUnitsPerInch);
    } else {
        error = "a PNG needs a resolution or a size above 0";
        return false;
    }
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (width > 32767 || height > 32767 || width * height > MaxRasterPixels) {
        error = "the picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than a PNG of ours holds (ask for a smaller --dpi or --size)";
        return false;
    }
    size.width = static_cast<int32_t>(width);
    size.height = static_cast<int32_t>(height);
    // The resolution asked for, not the one the rounded size implies.
    size.pixelsPerMetre = scale.longerEdge > 0 ? PixelsPerMetre(width, right)
                                               : static_cast<int32_t>(Rounded(int64_t(scale.dpi) * 10000, 254));
    return true;
}

cairo_surface_t *TransparentSurface(int32_t width, int32_t height, std::string &error)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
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
    cairo_status_t status;
    {
        const OwnedContext cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), double(size.width) / right, double(size.height) / bottom);
        error = DrawMetafile(cr.get(), bits, right, bottom, 1.0);
        status = cairo_status(cr.get());
    }
    if (error.empty() && status != CAIRO_STATUS_SUCCESS)
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
    return error.empty() && PngBytes(surface.get(), size.pixelsPerMetre, title, bytes, error);
}
