#include "cairo_canvas.h"

#include <cmath>

#include "metafile_player.h"

namespace {

void SetColor(cairo_t *cr, uint32_t colorref)
{
    cairo_set_source_rgb(cr, (colorref & 0xFFu) / 255.0, ((colorref >> 8) & 0xFFu) / 255.0,
                         ((colorref >> 16) & 0xFFu) / 255.0);
}

class CairoCanvas final : public MetafileCanvas {
public:
    CairoCanvas(cairo_t *cr, int32_t right, int32_t bottom, double hairline)
        : cr(cr), right(right), bottom(bottom), hairline(hairline)
    {
        cairo_get_matrix(cr, &bounds);
        mapping = bounds;
    }

    // Window (org, ext) onto the bounds: x' = (x - org) * right / ext, a flip when ext < 0.
    void SetMapping(const MetaWindow &w) override
    {
        cairo_matrix_t window;
        if (w.hasExtent) {
            const double sx = double(right) / w.extX, sy = double(bottom) / w.extY;
            cairo_matrix_init(&window, sx, 0, 0, sy, -w.orgX * sx, -w.orgY * sy);
        } else {
            cairo_matrix_init_translate(&window, -w.orgX, -w.orgY);
        }
        cairo_matrix_multiply(&mapping, &window, &bounds);
    }
    void SetPen(const MetaPen &p) override { pen = p; }
    void SetBrush(const MetaBrush &b) override { brush = b; }

    void Polygon(const std::vector<MetaPoint> &points, bool evenOdd) override
    {
        Trace(points, true);
        if (!brush.none) {
            SetColor(cr, brush.color);
            cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            cairo_fill_preserve(cr);
        }
        Stroke();
    }
    void Polyline(const std::vector<MetaPoint> &points) override
    {
        Trace(points, false);
        Stroke();
    }

    ~CairoCanvas() { cairo_set_matrix(cr, &bounds); }

private:
    void Trace(const std::vector<MetaPoint> &points, bool closed)
    {
        cairo_new_path(cr);
        cairo_set_matrix(cr, &mapping);
        for (const MetaPoint &p : points)
            cairo_line_to(cr, p.x, p.y);
        if (closed)
            cairo_close_path(cr);
    }

    // The path is kept in device space, so the pen is measured there. A wide pen is never
    // narrower than a hairline, as GDI draws a pen thinner than a pixel one pixel wide: drawn at
    // its true width it would fade to a faint grey over two pixels, fainter than no width at all.
    void Stroke()
    {
        if (pen.none) {
            cairo_new_path(cr);
            return;
        }
        double dx = pen.width, dy = 0;
        cairo_user_to_device_distance(cr, &dx, &dy);
        cairo_identity_matrix(cr);
        SetColor(cr, pen.color);
        const double width = std::hypot(dx, dy);
        cairo_set_line_width(cr, pen.width == 0 || width < hairline ? hairline : width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, pen.width == 0 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }

    cairo_t *cr;
    int32_t right, bottom;
    double hairline;
    cairo_matrix_t bounds, mapping;
    MetaPen pen;
    MetaBrush brush;
};

}  // namespace

std::string DrawMetafile(cairo_t *cr, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                         double hairline)
{
    CairoCanvas canvas(cr, right, bottom, hairline);
    return PlayMetafile(bits, right, bottom, canvas);
}
