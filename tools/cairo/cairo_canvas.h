#pragma once
// The metafile player drawing through cairo, onto any of its surfaces (image, PDF).

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "metafile_canvas.h"

// Plays the metafile into the rectangle of the context's user space that its current matrix
// maps (0, 0, right, bottom) to; the matrix is restored afterwards. A hairline is `hairline`
// device units wide (one pixel on an image), a wide pen is its width in logical units taken
// along x into device space, as GDI widens a pen, and drawn round, never narrower than a
// hairline. Empty on success, else why
// the metafile cannot be played; the context may then hold part of the picture.
std::string DrawMetafile(cairo_t *cr, const std::vector<uint8_t> &bits, int32_t right, int32_t bottom,
                         double hairline);
