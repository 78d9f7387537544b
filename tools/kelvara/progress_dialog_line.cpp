#include "progress_dialog_line.h"

#include <cstdio>
#include <cstring>

#include "platform/hooks/dialog_hooks.h"
#include "res/resource.h"

namespace {

bool drawn = false;

void Draw(HWND bar, int32_t position)
{
    char name[64] = "";
    GetDlgItemTextA(GetParent(bar), IDC_GRAPHIC_NAME, name, sizeof name);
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

void BeginProgressDialogLine()
{
    drawn = false;
    PlatformSetProgressObserver(Draw);
}

void EndProgressDialogLine()
{
    PlatformSetProgressObserver(nullptr);
    EndProgressLine();
}
