#pragma once
// PDF files of pictures: vector pages, each exactly its picture's physical size (the bounds at
// 2160 units to the inch, in points), with no fonts.

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

struct PdfPage {
    const std::vector<uint8_t> *bits;  // the metafile
    int32_t right, bottom;             // its bounds
    std::string title;                 // UTF-8; the page's entry in the outline
};

// One page per picture, in order. With `outline`, each page is an entry of the document's
// outline under its title; `title` (UTF-8) is the document's. False, with the reason, when a
// picture cannot be played or cairo fails; no bytes then.
bool PdfBytes(const std::string &title, const std::vector<PdfPage> &pages, bool outline, std::vector<uint8_t> &bytes,
              std::string &error);

// The document's title (UTF-8; none when empty) and creator, and no creation time: the same
// pictures make the same bytes on every run, so a converted folder can be compared or kept
// under version control.
void SetPdfDocumentInfo(cairo_surface_t *surface, const std::string &title);

// A hairline in PDF: 1/96 inch, one pixel at the picture's own size, as the SVG writer draws
// it where a renderer cannot keep strokes one device pixel wide.
constexpr double PdfHairlinePoints = 0.75;
