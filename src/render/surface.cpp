#include "library/reader.h"

// Every surface, metafile or window, gets the same mapping and fill rule before any drawing.
void PrepareSurface(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetPolyFillMode(dc, ALTERNATE);
}
