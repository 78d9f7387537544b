#pragma once
// Playing the user of a headless dialog: what a click, a double click or a key press sends.

#include <string>

#include "platform/win32.h"
#include "res/resource.h"

inline LPARAM ControlParam(HWND control) { return static_cast<LPARAM>(control.bits); }

// A click on a list item selects it and tells the dialog, even when it was selected already.
inline void UserSelects(HWND dialog, int item)
{
    const HWND list = GetDlgItem(dialog, IDC_GRAPHIC_LIST);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRAPHIC_LIST, LBN_SELCHANGE), ControlParam(list));
}

inline void UserDoubleClicks(HWND dialog, int item)
{
    UserSelects(dialog, item);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GRAPHIC_LIST, LBN_DBLCLK),
                 ControlParam(GetDlgItem(dialog, IDC_GRAPHIC_LIST)));
}

inline void UserPresses(HWND dialog, int buttonId) { SendMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0); }

// The key goes to the queue, as typed keys do; the modal loop hands it to the dialog manager.
inline void UserTypes(HWND dialog, UINT key) { PostMessageA(GetDlgItem(dialog, IDC_GRAPHIC_LIST), WM_KEYDOWN, key, 0); }

inline std::string TextOf(HWND window)
{
    char text[256];
    GetWindowTextA(window, text, sizeof text);
    return text;
}
