#pragma once
// Linux only: window surfaces for previews. A window surface records every call the way a
// metafile surface does (the same records, object table and header fields), while answering
// like a screen surface: SetMapMode and SetPolyFillMode return the previous mode, the Set...Ex
// calls write the previous values and keep extents fixed outside MM_ISOTROPIC/MM_ANISOTROPIC,
// IntersectClipRect answers SIMPLEREGION or, for an empty rectangle, NULLREGION.

#include <cstdint>
#include <vector>

#include "platform/win32.h"

// Null when no surface can be made.
HDC PlatformCreateWindowSurface();
// The header (mtSize, mtNoObjects and mtMaxRecord as they stand) and the records so far; there
// is no EOF record, the surface never closes. Empty when `surface` is not a window surface, and
// once a record could not be written: part of a drawing is not shown as the drawing.
std::vector<uint8_t> PlatformSurfaceBits(HDC surface);
// FALSE when `surface` is not a window surface.
BOOL PlatformDestroyWindowSurface(HDC surface);
