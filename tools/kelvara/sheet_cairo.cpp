// The sheet through cairo: a PDF page, or a PNG at a resolution.
#include <cairo-pdf.h>

#include "cairo_canvas.h"
#include "cairo_handles.h"
#include "font_caches.h"
#include "pdf_file.h"
#include "png_file.h"
#include "sheet_pages.h"

namespace {

// Draws the sheet with the context's matrix mapping sheet units to the page; `hairline` in
// device units. `placed` hears of each graphic's top left corner in device units.
template <class Placed>
std::string DrawSheet(cairo_t *cr, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
                      double hairline, Placed placed)
{
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, layout.fontSize);
    for (size_t i = 0; i < entries.size(); ++i) {
        const SheetEntry &e = entries[i];
        const SheetCell &cell = layout.cells[i];
        if (e.bits) {
            // The save and restore keep this cell's origin and clip to the graphic alone. Without
            // them the next cell would be offset from this one, and the name, which lies below the
            // graphic, would be clipped away.
            cairo_save(cr);
            cairo_translate(cr, cell.x, cell.y);
            cairo_rectangle(cr, 0, 0, e.right, e.bottom);
            cairo_clip(cr);
            const std::string error = DrawMetafile(cr, *e.bits, e.right, e.bottom, hairline);
            cairo_restore(cr);
            // Tested only after the restore, so the context is balanced either way; the first
            // graphic that fails ends the whole sheet.
            if (!error.empty())
                return e.name + ": " + error;
        }
        // The matrix is back to sheet units here, so the corner converts straight to the page.
        // Entries without bits come through too and are reported like the rest.
        double x = cell.x, y = cell.y;
        cairo_user_to_device(cr, &x, &y);
        placed(e, x, y);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, e.name.c_str(), &extents);
        cairo_set_source_rgb(cr, 0, 0, 0);
        // cairo starts text at the current point, so half the advance is taken off to centre it:
        // labelX 1000 and an advance of 300 start the name at 850.
        cairo_move_to(cr, cell.labelX - extents.x_advance / 2, cell.labelY);
        cairo_show_text(cr, e.name.c_str());
    }
    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers all the calls above.
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? "" : std::string("cannot draw the sheet: ") +
                                                             cairo_status_to_string(cairo_status(cr));
}

// The cast makes the division fractional: 432000 / 864000 gives 0.5, where integers would give 0.
double Scale(const SheetLayout &layout) { return double(layout.scaleNum) / layout.scaleDen; }

}  // namespace

bool SheetPdf(const std::string &title, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
              std::vector<uint8_t> &bytes, std::string &error)
{
    const double pointsPerUnit = Scale(layout) / 30;  // 2160 units, 72 points to the inch
    CairoBytes pdf;  // outlives the surface, which may still write into it as it goes
    {
        const OwnedSurface owned(cairo_pdf_surface_create_for_stream(AppendToBytes, &pdf, layout.width * pointsPerUnit,
                                                                     layout.height * pointsPerUnit));
        cairo_surface_t *surface = owned.get();
        SetPdfDocumentInfo(surface, title);
        {
            const OwnedContext cr(cairo_create(surface));
            cairo_scale(cr.get(), pointsPerUnit, pointsPerUnit);
            // A PDF surface's device units are points, so the corner passed back can go into the
            // link as it is. The link names page 1 because the sheet is a single page.
            error = DrawSheet(cr.get(), entries, layout, PdfHairlinePoints, [&](const SheetEntry &e, double x, double y) {
                const std::string link = "page=1 pos=[" + std::to_string(x) + " " + std::to_string(y) + "]";
                cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, e.name.c_str(), link.c_str(),
                                              cairo_pdf_outline_flags_t{});
            });
            cairo_show_page(cr.get());
        }
        // Finishing writes out the rest of the PDF, so the surface's status is read only
        // afterwards. A drawing error already found is kept in preference to it.
        cairo_surface_finish(surface);
        if (error.empty() && cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
            error = std::string("cannot write the PDF: ") + cairo_status_to_string(cairo_surface_status(surface));
    }
    ReleaseFontCaches();
    if (!error.empty())
        return false;
    bytes = pdf.Take();
    return true;
}

bool SheetPng(const std::string &title, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
              int32_t dpi, std::vector<uint8_t> &bytes, std::string &error)
{
    PixelSize size;
    if (!SheetPixels(layout, dpi, size, error))
        return false;
    const OwnedSurface surface(TransparentSurface(size.width, size.height, error));
    if (!surface)
        return false;
    {
        const OwnedContext cr(cairo_create(surface.get()));
        // The layout's scale is already in the pixel counts, so it is not applied again. Each axis
        // has its own ratio, which makes the page fill the bitmap exactly.
        cairo_scale(cr.get(), double(size.width) / layout.width, double(size.height) / layout.height);
        error = DrawSheet(cr.get(), entries, layout, 1.0, [](const SheetEntry &, double, double) {});
    }
    const bool ok = error.empty() && PngBytes(surface.get(), size.pixelsPerMetre, title, bytes, error);
    ReleaseFontCaches();
    return ok;
}
