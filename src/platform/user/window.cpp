/*
 * Holds the process's one window table, through which windows are added, messages are routed to
 * the procedure for the window's class tag, and windows are removed.
 */
#include "platform/user/window.h"

#include "platform/hooks/live_objects.h"

WindowTable &Windows()
{
    // Built on first use, so it is ready for callers in other files' static initialisers.
    static WindowTable table;
    return table;
}

size_t PlatformLiveWindows() { return Windows().Live(); }

HWND PlatformCreateWindow(std::unique_ptr<PlatformWindow> window)
{
    return HWND(Windows().Add(std::move(window)));
}

// A message to a window that does not exist, or that its class does not know, returns 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Windows().With(window.bits, [&](PlatformWindow *w) -> LRESULT {
        if (!w)
            return 0;
        switch (w->windowClass) {
        case WindowClass::ListBox:
            return ListBoxMessage(w->listBox, message, wParam, lParam);
        case WindowClass::Dialog:
        case WindowClass::Static:
        case WindowClass::Button:
        case WindowClass::ProgressBar:
        case WindowClass::Desktop:
            return DialogManagerMessage(window, *w, message, wParam, lParam);
        }
        return 0;
    });
}

BOOL DestroyWindow(HWND window)
{
    // Comes before Remove, while the handle still resolves, so that the dialog's controls and
    // owner can still be looked up.
    DialogManagerDestroying(window);
    return Windows().Remove(window.bits) ? TRUE : FALSE;
}
