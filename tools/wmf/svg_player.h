#pragma once
// Plays a recorded 16-bit metafile into SVG, as GDI would play it into the picture's bounds:
// the logical window mapped exactly onto the bounds (a negative extent flips its axis), the
// object table kept as GDI keeps it (a create takes the lowest free slot, select, delete), the
// stock black pen and white brush selected at the start.
//
// Drawn as: polygons filled with the selected brush (ALTERNATE as fill-rule="evenodd", WINDING
// as "nonzero") and outlined with the selected pen; polylines outlined only, never filled; a
// null pen or brush draws no stroke or fill, and a shape that would draw neither is left out;
// pen width 0 is a one-pixel hairline (see SvgShape), other widths are logical units with round
// joins and caps, as GDI draws a wide pen.
//
// Only what our recorder writes for a picture is played: SETMAPMODE (MM_ANISOTROPIC),
// SETPOLYFILLMODE, SETWINDOWORG, SETWINDOWEXT, CREATEPENINDIRECT (solid or null),
// CREATEBRUSHINDIRECT (solid or null), SELECTOBJECT, DELETEOBJECT, POLYGON, POLYLINE and EOF.
// Any other record, or one that breaks the header's promises (mtSize, mtNoObjects,
// mtMaxRecord), fails the whole picture with an error that names the record.

#include <cstdint>
#include <string>
#include <vector>

struct SvgPicture {
    std::string svg;
    std::string error;  // empty on success; otherwise svg is empty
};

// The bounds are (0, 0, right, bottom), at 2160 units to the inch; both must be positive.
SvgPicture MetafileToSvg(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom);
