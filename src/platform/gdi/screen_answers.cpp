#include "platform/gdi/screen_answers.h"

namespace {

bool ScalesFreely(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

}  // namespace

// Leaving a freely scaled mode puts both extents back to one to one.
int ScreenSetMapMode(ScreenState &screen, int mode)
{
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = screen.mapMode;
    screen.mapMode = mode;
    if (!ScalesFreely(mode)) {
        screen.windowExt = SIZE{1, 1};
        screen.viewportExt = SIZE{1, 1};
    }
    return previous;
}

int ScreenSetPolyFillMode(ScreenState &screen, int mode)
{
    int previous = screen.polyFillMode;
    screen.polyFillMode = mode;
    return previous;
}

// Outside the freely scaled modes the extents are fixed: the call succeeds and changes nothing.
BOOL ScreenSetExtent(const ScreenState &screen, SIZE &extent, int x, int y, LPSIZE previous)
{
    if (previous != nullptr)
        *previous = extent;
    if (!ScalesFreely(screen.mapMode))
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    extent = SIZE{x, y};
    return TRUE;
}

BOOL ScreenSetOrigin(POINT &origin, int x, int y, LPPOINT previous)
{
    if (previous != nullptr)
        *previous = origin;
    origin = POINT{x, y};
    return TRUE;
}

// The surface keeps no clip region, so the answer only tells an empty rectangle from another.
int ScreenIntersectClipRect(int left, int top, int right, int bottom)
{
    return left < right && top < bottom ? SIMPLEREGION : NULLREGION;
}
