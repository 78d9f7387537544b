#pragma once
// Real input, as a user's mouse and keyboard give it: through the system's input queue, to
// whichever window is under the pointer or has the focus.

#include <windows.h>

namespace host {

POINT CentreOf(HWND window);              // in screen coordinates
POINT CentreOf(HWND window, RECT client);  // a rectangle of the window's client area
void Click(POINT screen);
void DoubleClick(POINT screen);
void PressKey(WORD virtualKey);

}  // namespace host
