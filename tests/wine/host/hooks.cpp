/*
 * Records window creation and progress bar positions through hooks on the current thread. A hook
 * procedure gets no pointer to an object, so each constructor puts its object in a file-level
 * variable that the procedure reads. A second object of the same class would take over that
 * variable, and each object must be destroyed on the thread that made it or at least outlive the
 * calls it watches.
 */
#include "hooks.h"

#include <commctrl.h>

namespace host {

static CreatedWindows *createdWatcher = nullptr;
static ProgressPositions *progressWatcher = nullptr;

CreatedWindows::CreatedWindows()
{
    createdWatcher = this;
    hook_ = SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

CreatedWindows::~CreatedWindows()
{
    UnhookWindowsHookEx(hook_);
    createdWatcher = nullptr;
}

bool CreatedWindows::Saw(const char *caption) const
{
    for (const std::string &c : captions_)
        if (c == caption)
            return true;
    return false;
}

LRESULT CALLBACK CreatedWindows::Hook(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND && createdWatcher) {
        const CREATESTRUCTA *cs = reinterpret_cast<CBT_CREATEWNDA *>(lp)->lpcs;
        const bool child = (cs->style & WS_CHILD) != 0;
        // A name that is a resource ordinal has its high word clear.
        const bool named = cs->lpszName && (reinterpret_cast<uintptr_t>(cs->lpszName) >> 16) != 0;
        // A window without a text name is stored as an empty caption, so the list still has an
        // entry for it.
        if (!child)
            createdWatcher->captions_.push_back(named ? cs->lpszName : "");
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

ProgressPositions::ProgressPositions()
{
    progressWatcher = this;
    // This kind of hook sees messages sent with SendMessage, not those posted to the queue.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
}

ProgressPositions::~ProgressPositions()
{
    UnhookWindowsHookEx(hook_);
    progressWatcher = nullptr;
}

LRESULT CALLBACK ProgressPositions::Hook(int code, WPARAM wp, LPARAM lp)
{
    const auto *msg = reinterpret_cast<const CWPSTRUCT *>(lp);
    // PBM_SETPOS lies in the WM_USER range, where other window classes give the same number their
    // own meaning, so the class name is checked too.
    if (code == HC_ACTION && progressWatcher && msg->message == PBM_SETPOS) {
        char cls[64] = "";
        GetClassNameA(msg->hwnd, cls, sizeof cls);
        if (lstrcmpiA(cls, PROGRESS_CLASSA) == 0)
            progressWatcher->sent_.push_back(static_cast<int>(msg->wParam));
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace host
