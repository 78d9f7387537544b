#pragma once
// The mapping state of a window surface, and what a screen surface answers when it changes:
// previous values, refusals of invalid modes and zero extents. A metafile surface keeps none of
// this; GDI's metafile calls report success and leave the caller's "previous" untouched.

#include "platform/win32.h"

struct ScreenState {
    int mapMode = MM_TEXT;
    int polyFillMode = ALTERNATE;
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
};

int ScreenSetMapMode(ScreenState &screen, int mode);
int ScreenSetPolyFillMode(ScreenState &screen, int mode);
BOOL ScreenSetExtent(const ScreenState &screen, SIZE &extent, int x, int y, LPSIZE previous);
BOOL ScreenSetOrigin(POINT &origin, int x, int y, LPPOINT previous);
int ScreenIntersectClipRect(int left, int top, int right, int bottom);
