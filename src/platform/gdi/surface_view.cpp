#include "platform/gdi/surface_view.h"

namespace {

bool ScalesFreely(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

}  // namespace

// Leaving a freely scaled mode puts both extents back to one to one.
int SurfaceSetMapMode(SurfaceView &view, int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = view.mapMode;
    view.mapMode = mode;
    if (!ScalesFreely(mode)) {
        view.windowExt = SIZE{1, 1};
        view.viewportExt = SIZE{1, 1};
    }
    return previous;
}

int SurfaceSetPolyFillMode(SurfaceView &view, int mode)
{
    int previous = view.polyFillMode;
    view.polyFillMode = mode;
    return previous;
}

// Outside the freely scaled modes the extents are fixed: the call succeeds and changes nothing.
BOOL SurfaceSetExtent(const SurfaceView &view, SIZE &extent, int x, int y, LPSIZE previous)
{
    if (previous != nullptr)
        *previous = extent;
    if (!ScalesFreely(view.mapMode))
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    extent = SIZE{x, y};
    return TRUE;
}

BOOL SurfaceSetOrigin(POINT &origin, int x, int y, LPPOINT previous)
{
    if (previous != nullptr)
        *previous = origin;
    origin = POINT{x, y};
    return TRUE;
}

// The surface keeps no clip region, so the answer only tells an empty rectangle from another.
int SurfaceIntersectClipRect(int left, int top, int right, int bottom)
{
    return left < right && top < bottom ? SIMPLEREGION : NULLREGION;
}
