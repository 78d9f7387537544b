// The filter's module on Linux: its templates and strings, built from the same resource lines
// as the Windows DLL's, and LoadStringA over them.
#include <cstring>
#include <iterator>

#include "platform/hooks/failure_injection.h"
#include "platform/hooks/dialog_hooks.h"
#include "platform/user/resources.h"
#include "res/resource.h"

namespace {

#define DIALOG_BEGIN(id, caption, x, y, cx, cy, style) {id, caption, {x, y, cx, cy}, style, {
#define DIALOG_CONTROL(id, windowClass, text, x, y, cx, cy, style) {id, windowClass, text, {x, y, cx, cy}, style},
#define DIALOG_END }},
#define STRING_ITEM(id, text)
const DialogTemplate dialogTemplates[] = {
#include "res/kelvara_resources.inc"
};
#undef DIALOG_BEGIN
#undef DIALOG_CONTROL
#undef DIALOG_END
#undef STRING_ITEM

struct StringResource {
    UINT id;
    const char *text;
};

#define DIALOG_BEGIN(id, caption, x, y, cx, cy, style)
#define DIALOG_CONTROL(id, windowClass, text, x, y, cx, cy, style)
#define DIALOG_END
#define STRING_ITEM(id, text) {id, text},
const StringResource strings[] = {
#include "res/kelvara_resources.inc"
};
#undef DIALOG_BEGIN
#undef DIALOG_CONTROL
#undef DIALOG_END
#undef STRING_ITEM

// Where the DLL would be loaded; any nonzero 32-bit value would do.
constexpr uint32_t FilterModuleBits = 0x10000000u;

constexpr int BaseUnitX = 6;
constexpr int BaseUnitY = 13;

// Rounded to the nearest pixel, as the dialog manager's MulDiv does.
LONG Scale(int units, int base, int per) { return static_cast<LONG>((units * base + per / 2) / per); }

}  // namespace

HINSTANCE PlatformFilterModule() { return HINSTANCE(FilterModuleBits); }

const DialogTemplate *FindDialogTemplate(HINSTANCE module, LPCSTR name)
{
    if (module != PlatformFilterModule() || !IS_INTRESOURCE(name))
        return nullptr;
    const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    for (const DialogTemplate &t : dialogTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

RECT DialogUnitsToPixels(const DialogUnits &place)
{
    const LONG left = Scale(place.x, BaseUnitX, 4);
    const LONG top = Scale(place.y, BaseUnitY, 8);
    return {left, top, left + Scale(place.cx, BaseUnitX, 4), top + Scale(place.cy, BaseUnitY, 8)};
}

// A string that is not there gives 0 and an empty buffer.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax)
{
    if (!buffer || bufferMax <= 0)
        return 0;
    buffer[0] = '\0';
    if (instance != PlatformFilterModule() || PlatformCallFails(CallLoadString))
        return 0;
    for (const StringResource &s : strings) {
        if (s.id != id)
            continue;
        lstrcpynA(buffer, s.text, bufferMax);
        return static_cast<int>(std::strlen(buffer));
    }
    return 0;
}
