// The thread's message queue on the Linux stand-in, the dialog manager's keyboard handling, and
// SIGINT turned into a press of Cancel.
#include <csignal>
#include <deque>

#include "platform/hooks/dialog_hooks.h"
#include "platform/kernel/thread_state.h"
#include "platform/user/window.h"

namespace {

// Null on a thread that cannot have one for want of memory: nothing can be posted there.
std::deque<MSG> *Queue() noexcept { return ThreadState<std::deque<MSG>>::Find(); }

volatile std::sig_atomic_t interruptPending = 0;
#ifdef _WIN32
void (*previousHandler)(int) = SIG_DFL;  // the C runtime's signal(): its console Ctrl-C handler
#else
struct sigaction previousHandler;
#endif
bool catching = false;

void OnInterrupt(int) { interruptPending = 1; }

// An interrupt waits until there is a window to cancel.
void TakeInterrupt()
{
    if (!interruptPending)
        return;
    const HWND target = GetActiveWindow();
    std::deque<MSG> *queue = Queue();
    if (!target || !queue)
        return;
    interruptPending = 0;
    const HWND cancel = FindDlgItem(target, IDCANCEL);
    queue->push_back(MSG{target, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel.bits), 0, {0, 0}});
}

bool Matches(const MSG &m, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && m.hwnd != window && GetParent(m.hwnd) != window)
        return false;
    return (filterMin == 0 && filterMax == 0) || (m.message >= filterMin && m.message <= filterMax);
}

bool BelongsTo(HWND window, HWND dialog)
{
    return window == dialog || Windows().With(window.bits, [&](PlatformWindow *w) { return w && w->frame.parent == dialog; });
}

}  // namespace

void PlatformCatchInterrupts(bool on)
{
    if (on == catching)
        return;
    if (on) {
        interruptPending = 0;
#ifdef _WIN32
        previousHandler = std::signal(SIGINT, OnInterrupt);
#else
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousHandler);
#endif
    } else {
#ifdef _WIN32
        std::signal(SIGINT, previousHandler);
#else
        sigaction(SIGINT, &previousHandler, nullptr);
#endif
    }
    catching = on;
}

BOOL PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    TakeInterrupt();
    std::deque<MSG> *queue = Queue();
    if (!queue)
        return FALSE;
    for (auto it = queue->begin(); it != queue->end(); ++it) {
        if (!Matches(*it, window, filterMin, filterMax))
            continue;
        *message = *it;
        if (removeFlags & PM_REMOVE)
            queue->erase(it);
        return TRUE;
    }
    return FALSE;
}

// Messages go to the calling thread's queue: windows live on the thread that made them.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::deque<MSG> *queue = Queue();
    if ((window && !IsWindow(window)) || !queue)
        return FALSE;
    queue->push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    return TRUE;
}

// Escape presses Cancel and Return presses OK; every other message of the dialog's windows is
// dispatched here. Messages of other windows are left to the caller.
BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (!dialog || !message->hwnd || !BelongsTo(message->hwnd, dialog))
        return FALSE;
    if (message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN)) {
        const int id = message->wParam == VK_ESCAPE ? IDCANCEL : IDOK;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     static_cast<LPARAM>(FindDlgItem(dialog, id).bits));
        return TRUE;
    }
    DispatchMessageA(message);
    return TRUE;
}

BOOL TranslateMessage(const MSG *) { return FALSE; }

LRESULT DispatchMessageA(const MSG *message)
{
    return message->hwnd ? SendMessageA(message->hwnd, message->message, message->wParam, message->lParam) : 0;
}
