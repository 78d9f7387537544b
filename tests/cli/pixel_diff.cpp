// kelvara-pixeldiff A.png B.png: how far two renderings of the same picture differ. Both are
// laid on white (a transparent PNG shows on white, as GDI's reference is drawn); a pixel
// differs when any of its channels differs by more than 8 of 255, which colour rounding never
// reaches. Prints "PERCENT WIDTH HEIGHT", the share of differing pixels with two decimals;
// exit 1 when the sizes differ or a file cannot be read.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The PNG drawn onto an opaque white RGB24 image; null when it cannot be read.
cairo_surface_t *OnWhite(const char *path)
{
    cairo_surface_t *png = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(png);
        return nullptr;
    }
    const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    cairo_surface_t *white = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(white);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(png);
    cairo_surface_flush(white);
    return white;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelvara-pixeldiff A.png B.png\n");
        return 2;
    }
    cairo_surface_t *a = OnWhite(argv[1]), *b = OnWhite(argv[2]);
    int status = 1;
    if (!a || !b) {
        std::fprintf(stderr, "kelvara-pixeldiff: cannot read %s\n", a ? argv[2] : argv[1]);
    } else if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) ||
               cairo_image_surface_get_height(a) != cairo_image_surface_get_height(b)) {
        std::fprintf(stderr, "kelvara-pixeldiff: %dx%d against %dx%d\n", cairo_image_surface_get_width(a),
                     cairo_image_surface_get_height(a), cairo_image_surface_get_width(b),
                     cairo_image_surface_get_height(b));
    } else {
        const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
        long differ = 0;
        for (int y = 0; y < h; ++y) {
            const unsigned char *ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
            const unsigned char *rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
            for (int x = 0; x < w; ++x) {
                bool pixel = false;
                for (int c = 0; c < 3; ++c)
                    pixel = pixel || std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])) > 8;
                differ += pixel ? 1 : 0;
            }
        }
        std::printf("%.2f %d %d\n", 100.0 * double(differ) / (double(w) * h), w, h);
        status = 0;
    }
    if (a)
        cairo_surface_destroy(a);
    if (b)
        cairo_surface_destroy(b);
    return status;
}
