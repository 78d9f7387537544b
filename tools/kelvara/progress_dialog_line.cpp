#include "progress_dialog_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/hooks/dialog_hooks.h"
#include "res/resource.h"

namespace {

bool drawn = false;
std::string expectedName, shownName;  // the name the dialog should show, and its text

// The dialog's name is 8-bit: shown as the text it was expected to have, or, were it another,
// in ASCII, without allocating to decode it.
void Draw(HWND bar, int32_t position)
{
    char name[64] = "";
    GetDlgItemTextA(GetParent(bar), IDC_GRAPHIC_NAME, name, sizeof name);
    if (expectedName == name) {
        DrawProgressLine(shownName.c_str(), position);
        return;
    }
    for (char *c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) >= 0x7F)
            *c = '?';
    DrawProgressLine(name, position);
}

}  // namespace

void DrawProgressLine(const char *name, int32_t position)
{
    constexpr int32_t width = 30;
    // No allocation: this runs inside the filter's progress step.
    const int32_t filled = position * width / 100;
    char shown[width + 1];
    std::memset(shown, '#', static_cast<size_t>(filled));
    std::memset(shown + filled, '.', static_cast<size_t>(width - filled));
    shown[width] = '\0';
    std::fprintf(stderr, "\r%s [%s] %3d%%", name, shown, position);
    std::fflush(stderr);
    drawn = true;
}

void EndProgressLine()
{
    if (drawn)
        std::fputc('\n', stderr);
    drawn = false;
}

void BeginProgressDialogLine(const std::string &name, const std::string &text)
{
    expectedName = name;
    shownName = text;
    drawn = false;
    PlatformSetProgressObserver(Draw);
}

void EndProgressDialogLine()
{
    PlatformSetProgressObserver(nullptr);
    EndProgressLine();
}
