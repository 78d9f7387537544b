// What every window of the Linux stand-in answers: its text, id, visibility, relatives, client
// rectangle and position, and the thread's active window.
#include <cstring>

#include "platform/hooks/failure_injection.h"
#include "platform/kernel/thread_state.h"
#include "platform/user/window.h"

namespace {

constexpr RECT Screen = {0, 0, 1024, 768};

template <class R, class F>
R WithFrame(HWND window, R failed, F f)
{
    return Windows().With(window.bits, [&](PlatformWindow *w) -> R { return w ? f(w->frame) : failed; });
}

// The screen position of a window's client origin; the screen's own for a null window.
POINT ClientOrigin(HWND window)
{
    POINT origin{0, 0};
    while (window) {
        const WindowFrame frame = WithFrame(window, WindowFrame{}, [](WindowFrame &f) { return f; });
        origin.x += frame.rect.left;
        origin.y += frame.rect.top;
        window = frame.parent;
    }
    return origin;
}

}  // namespace

HWND *ActiveWindow() noexcept { return ThreadState<HWND>::Find(); }

HWND FindDlgItem(HWND dialog, int id)
{
    return Windows().With(dialog.bits, [&](PlatformWindow *w) -> HWND {
        if (!w || w->windowClass != WindowClass::Dialog)
            return nullptr;
        for (const HWND control : w->dialog.controls)
            if (GetDlgCtrlID(control) == static_cast<WORD>(id))
                return control;
        return nullptr;
    });
}

// The stand-in finds its own controls with FindDlgItem: only the filter's calls can be made to fail.
HWND GetDlgItem(HWND dialog, int id) { return PlatformCallFails(CallGetDlgItem) ? nullptr : FindDlgItem(dialog, id); }

int GetDlgCtrlID(HWND control)
{
    return WithFrame(control, 0, [](WindowFrame &f) { return f.parent ? f.id : 0; });
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) { return SetWindowTextA(FindDlgItem(dialog, id), text); }

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    return static_cast<UINT>(GetWindowTextA(FindDlgItem(dialog, id), text, maxCount));
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    return WithFrame(window, FALSE, [&](WindowFrame &f) {
        f.text = text ? text : "";
        return TRUE;
    });
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    if (!text || maxCount <= 0)
        return 0;
    text[0] = '\0';
    return WithFrame(window, 0, [&](WindowFrame &f) {
        lstrcpynA(text, f.text.c_str(), maxCount);
        return static_cast<int>(std::strlen(text));
    });
}

// A top-level window that is shown becomes the active window; hidden, it hands that to its
// owner.
BOOL ShowWindow(HWND window, int command)
{
    HWND owner = nullptr;
    bool topLevel = false;
    const BOOL wasVisible = WithFrame(window, FALSE, [&](WindowFrame &f) {
        const BOOL was = f.visible;
        f.visible = command != SW_HIDE;
        owner = f.owner;
        topLevel = !f.parent;
        return was;
    });
    HWND *active = topLevel ? ActiveWindow() : nullptr;
    if (active && command != SW_HIDE)
        *active = window;
    else if (active && *active == window)
        *active = IsWindow(owner) ? owner : HWND(nullptr);
    return wasVisible;
}

BOOL IsWindow(HWND window)
{
    return window && Windows().With(window.bits, [](PlatformWindow *w) { return w != nullptr; });
}

BOOL IsWindowVisible(HWND window)
{
    return WithFrame(window, FALSE, [](WindowFrame &f) -> BOOL { return f.visible; });
}

// As on Windows, a popup's "parent" is its owner.
HWND GetParent(HWND window)
{
    return WithFrame(window, HWND(nullptr), [](WindowFrame &f) {
        return f.parent ? f.parent : (f.style & WS_POPUP) ? f.owner : HWND(nullptr);
    });
}

HWND GetWindow(HWND window, UINT relation)
{
    if (relation != GW_OWNER)
        return nullptr;
    return WithFrame(window, HWND(nullptr), [](WindowFrame &f) { return f.owner; });
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    return WithFrame(window, FALSE, [&](WindowFrame &f) {
        *rect = {0, 0, f.rect.right - f.rect.left, f.rect.bottom - f.rect.top};
        return TRUE;
    });
}

// The low word of the result is the horizontal shift, the high word the vertical one.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    const POINT a = ClientOrigin(from);
    const POINT b = ClientOrigin(to);
    const LONG dx = a.x - b.x;
    const LONG dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(static_cast<uint32_t>(static_cast<WORD>(dx)) | static_cast<uint32_t>(static_cast<WORD>(dy)) << 16);
}

HWND GetDesktopWindow()
{
    static const HWND desktop = [] {
        auto window = std::make_unique<PlatformWindow>();
        window->windowClass = WindowClass::Desktop;
        window->frame.rect = Screen;
        window->frame.visible = true;
        return PlatformCreateWindow(std::move(window));
    }();
    return desktop;
}

HWND GetActiveWindow()
{
    HWND *active = ActiveWindow();
    if (!active)
        return nullptr;
    if (!IsWindow(*active))
        *active = nullptr;
    return *active;
}
