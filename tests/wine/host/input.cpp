/*
 * Puts mouse and key events into the system's input queue with SendInput. Click is built on Send,
 * which moves the pointer with each event, and DoubleClick is two clicks at the same point.
 */
#include "input.h"

#include "window_wait.h"

namespace host {

POINT CentreOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT CentreOf(HWND window, RECT client)
{
    POINT p{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

// Every mouse event carries its own position, so the system never acts on a pointer position
// that has not caught up yet.
static void Send(POINT screen, DWORD flags)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the primary screen: at a width of 1280, x =
    // 640 becomes 32793 and x = 1279 becomes 65535.
    in.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

static bool PointerAt(POINT screen)
{
    POINT now{};
    return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
}

void Click(POINT screen)
{
    Send(screen, 0);
    // Waits up to 2 seconds for the pointer to arrive; the button events are sent even if it does
    // not.
    WaitUntil([&] { return PointerAt(screen); }, 2000);
    Send(screen, MOUSEEVENTF_LEFTDOWN);
    Send(screen, MOUSEEVENTF_LEFTUP);
}

void DoubleClick(POINT screen)
{
    Click(screen);
    Click(screen);
}

void PressKey(WORD virtualKey)
{
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = virtualKey;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Both events go in one call, so no other input can come between press and release.
    SendInput(2, in, sizeof in[0]);
}

}  // namespace host
