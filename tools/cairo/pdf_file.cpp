/*
 * Plays metafiles onto the pages of one cairo PDF surface whose output gathers in memory. PdfBytes
 * opens the surface at the first page's size, stores the document info, has DrawPages draw the
 * pages, and finishes the surface before it takes the bytes. The first failure stops the drawing,
 * and its reason reaches the caller in error.
 */
#include "pdf_file.h"

#include <cairo-pdf.h>

#include "cairo_canvas.h"
#include "cairo_handles.h"

namespace {

// 2160 units to the inch, 72 points.
constexpr double UnitsPerPoint = 30.0;

bool DrawPages(cairo_surface_t *surface, const std::vector<PdfPage> &pages, bool outline, std::string &error)
{
    const OwnedContext owned(cairo_create(surface));
    cairo_t *cr = owned.get();
    // error must come in empty, or no page is drawn.
    for (size_t i = 0; i < pages.size() && error.empty(); ++i) {
        const PdfPage &page = pages[i];
        cairo_pdf_surface_set_size(surface, page.right / UnitsPerPoint, page.bottom / UnitsPerPoint);
        // Without the reset the scale would compound from page to page, 1/30 on the first and
        // 1/900 on the second.
        cairo_identity_matrix(cr);
        cairo_scale(cr, 1 / UnitsPerPoint, 1 / UnitsPerPoint);
        error = DrawMetafile(cr, *page.bits, page.right, page.bottom, PdfHairlinePoints);
        if (!error.empty())
            error = page.title + ": " + error;
        else if (outline)
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, page.title.c_str(),
                                          ("page=" + std::to_string(i + 1)).c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
        cairo_show_page(cr);
    }
    // A cairo context keeps its first error and ignores later drawing, so one check after the loop
    // covers every page.
    const cairo_status_t status = cairo_status(cr);
    if (error.empty() && status != CAIRO_STATUS_SUCCESS)
        error = std::string("cannot draw the PDF: ") + cairo_status_to_string(status);
    return error.empty();
}

}  // namespace

void SetPdfDocumentInfo(cairo_surface_t *surface, const std::string &title)
{
    if (!title.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "kelvara");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");  // empty: left out
}

bool PdfBytes(const std::string &title, const std::vector<PdfPage> &pages, bool outline, std::vector<uint8_t> &bytes,
              std::string &error)
{
    if (pages.empty()) {
        error = "no pages";
        return false;
    }
    CairoBytes pdf;  // outlives the surface, which may still write into it as it goes
    const OwnedSurface owned(cairo_pdf_surface_create_for_stream(
        AppendToBytes, &pdf, pages[0].right / UnitsPerPoint, pages[0].bottom / UnitsPerPoint));
    cairo_surface_t *surface = owned.get();
    SetPdfDocumentInfo(surface, title);
    bool ok = DrawPages(surface, pages, outline, error);
    // Finishing writes the end of the file into pdf, so the status and the bytes are good only
    // after it. It runs after a failed drawing too, whose own message is then kept.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    if (ok && status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the PDF: ") + cairo_status_to_string(status);
        ok = false;
    }
    if (ok)
        bytes = pdf.Take();
    return ok;
}
