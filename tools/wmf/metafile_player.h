#pragma once
// Plays a recorded 16-bit metafile onto a MetafileCanvas, as GDI would play it into the
// picture's bounds: the object table kept as GDI keeps it (a create takes the lowest free slot,
// select, delete), the stock black pen and white brush selected at the start.
//
// Drawn as: polygons filled with the selected brush and outlined with the selected pen;
// polylines outlined only; a null pen or brush draws no stroke or fill, and a shape that would
// draw neither is left out.
//
// Only what our recorder writes for a picture is played: SETMAPMODE (MM_ANISOTROPIC),
// SETPOLYFILLMODE, SETWINDOWORG, SETWINDOWEXT, CREATEPENINDIRECT (solid or null),
// CREATEBRUSHINDIRECT (solid or null), SELECTOBJECT, DELETEOBJECT, POLYGON, POLYLINE and EOF.
// Any other record, or one that breaks the header's promises (mtSize, mtNoObjects,
// mtMaxRecord), fails the whole picture with an error that names the record. The canvas may
// then hold part of the picture: the caller throws it away.

#include <cstdint>
#include <string>
#include <vector>

#include "metafile_canvas.h"

// The bounds are (0, 0, right, bottom), at 2160 units to the inch; both must be positive.
// Empty on success, else why the metafile cannot be played.
std::string PlayMetafile(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom, MetafileCanvas &canvas);
