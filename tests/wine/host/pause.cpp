/*
 * Parks a thread inside one of its own message handlers until another thread lets it go. Arming
 * clears both events and then queues a message or starts a timer on a message-only window;
 * whichever loop dispatches that message enters Hold, which signals held_ and waits for released_.
 * WaitHeld and Release are the other thread's side of this handshake.
 */
#include "pause.h"

#include "window_wait.h"

namespace host {

static constexpr UINT HoldMessage = WM_APP + 17;

ImportPause::ImportPause()
{
    // Manual reset: a Release that comes after arming but before Hold stays signalled, so Hold
    // returns at once.
    held_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    released_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KelvaraImportPause";
    RegisterClassA(&wc);
    window_ = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    // Messages sent during creation find a null self, which Proc never dereferences for them.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ImportPause::~ImportPause()
{
    KillTimer(window_, 1);
    DestroyWindow(window_);
    CloseHandle(held_);
    CloseHandle(released_);
}

void ImportPause::Arm()
{
    ResetEvent(held_);
    ResetEvent(released_);
    PostMessageA(window_, HoldMessage, 0, 0);
}

void ImportPause::ArmWhen(std::function<bool()> ready)
{
    ResetEvent(held_);
    ResetEvent(released_);
    ready_ = std::move(ready);
    SetTimer(window_, 1, 10, nullptr);
}

bool ImportPause::WaitHeld(DWORD ms) const { return WaitForSingleObject(held_, ms) == WAIT_OBJECT_0; }

void ImportPause::Release() { SetEvent(released_); }

void ImportPause::Hold()
{
    SetEvent(held_);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 2 * WindowWait) {
        const DWORD r = MsgWaitForMultipleObjects(1, &released_, FALSE, 50, QS_SENDMESSAGE | QS_PAINT);
        if (r == WAIT_OBJECT_0)
            return;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_SENDMESSAGE | PM_QS_PAINT))
            DispatchMessageA(&msg);
    }
}

LRESULT CALLBACK ImportPause::Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    auto *self = reinterpret_cast<ImportPause *>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (m == HoldMessage) {
        self->Hold();
        return 0;
    }
    if (m == WM_TIMER && self->ready_ && self->ready_()) {
        KillTimer(w, 1);
        // A timer message already queued when KillTimer runs now finds ready_ empty and cannot
        // hold a second time.
        self->ready_ = nullptr;
        self->Hold();
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

}  // namespace host
