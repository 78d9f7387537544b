#pragma once
// The filter's dialog templates and string table as the Linux stand-in holds them: the same
// lines that kelvara.rc compiles for Windows (res/kelvara_resources.inc).

#include <vector>

#include "platform/win32.h"

struct DialogUnits {
    short x, y, cx, cy;
};

struct ControlTemplate {
    int id;
    const char *windowClass;
    const char *text;
    DialogUnits place;
    DWORD style;
};

struct DialogTemplate {
    int id;
    const char *caption;
    DialogUnits place;
    DWORD style;
    std::vector<ControlTemplate> controls;
};

// Only the filter's own module holds templates; null for any other module or an unknown name.
const DialogTemplate *FindDialogTemplate(HINSTANCE module, LPCSTR name);

// Pixels of the stand-in's dialog font: 6 by 13 base units, as the usual 8-point dialog font.
RECT DialogUnitsToPixels(const DialogUnits &place);
