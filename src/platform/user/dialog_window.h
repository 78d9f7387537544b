#pragma once
// What the Linux dialog stand-in keeps with each window of the window table (window.h): the
// frame every window has, and the state of a dialog. There is no non-client area: a window's
// rectangle is its client area.

#include <string>
#include <vector>

#include "platform/win32.h"

struct WindowFrame {
    HWND parent;     // a control's dialog; null for a top-level window
    HWND owner;      // a top-level window's owner
    int id = 0;      // a control's id, as GetDlgCtrlID gives it (0xFFFF for "no id")
    DWORD style = 0;
    std::string text;
    RECT rect{};     // in the parent's client coordinates; a top-level window's on the screen
    bool visible = false;
};

struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    std::string text;
};

struct DialogState {
    DLGPROC proc = nullptr;
    std::vector<HWND> controls;     // in template order
    bool hasSystemMenu = false;
    std::vector<MenuItem> systemMenu;
    bool ended = false;             // EndDialog was called
    INT_PTR result = 0;
};

struct ProgressBarState {
    int32_t position = 0;  // within the default range 0 to 100
};

// Messages for the stand-in's own window classes (dialogs, statics, buttons, progress bars),
// called by SendMessageA under the window table's lock. A dialog procedure may destroy its own
// window, so `window` is not touched after the procedure has run.
struct PlatformWindow;
LRESULT DialogManagerMessage(HWND handle, PlatformWindow &window, UINT message, WPARAM wParam, LPARAM lParam);

// A progress bar's procedure (progress_bar.cpp).
LRESULT ProgressBarMessage(HWND bar, ProgressBarState &state, UINT message, WPARAM wParam);

// A dialog with a system menu starts with the standard items (system_menu.cpp).
void SetSystemMenuToStandard(HWND dialog);

// The thread's active window: the top-level window shown last, until it goes; null on a thread
// that cannot keep one for want of memory, which then has none.
HWND *ActiveWindow() noexcept;

// DestroyWindow's share: a dialog's controls go with it, and the active window falls back to
// the owner.
void DialogManagerDestroying(HWND handle);
