/*
 * Polls for windows and pixels on one thread while another runs a modal loop, and carries that
 * second thread. The window waits are all WaitUntil around a fresh OwnWindows enumeration, so no
 * handle is kept between polls. Driver starts its work on construction, and Join keeps serving
 * sent messages so that the two threads do not block each other.
 */
#include "window_wait.h"

namespace host {

bool WaitUntil(const std::function<bool()> &ready, DWORD ms)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (ready())
            return true;
        // Unsigned subtraction stays right when the tick count wraps. The last call catches a
        // condition that came true during the final sleep.
        if (GetTickCount() - start > ms)
            return ready();
        Sleep(10);
    }
}

namespace {
struct Search {
    const char *caption;
    std::vector<HWND> found;
};

BOOL CALLBACK Visit(HWND window, LPARAM param)
{
    auto *search = reinterpret_cast<Search *>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) && WindowText(window) == search->caption)
        search->found.push_back(window);
    return TRUE;
}
}  // namespace

std::vector<HWND> OwnWindows(const char *caption)
{
    Search search{caption, {}};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const char *caption, DWORD ms)
{
    HWND found = nullptr;
    WaitUntil([&] {
        auto windows = OwnWindows(caption);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
    }, ms);
    return found;
}

bool WaitForNoWindow(const char *caption, DWORD ms)
{
    return WaitUntil([&] { return OwnWindows(caption).empty(); }, ms);
}

std::string WindowText(HWND window)
{
    // The text the window manager keeps: no message to a thread that may be busy.
    wchar_t wide[512] = L"";
    // The returned length excludes the terminator, so the conversion writes none; the zeroed
    // buffer and the byte held back below supply it.
    const int n = InternalGetWindowText(window, wide, 512);
    char text[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, n, text, sizeof text - 1, nullptr, nullptr);
    return text;
}

std::vector<std::string> ListItems(HWND list)
{
    std::vector<std::string> items;
    // A handle that is no list box gives a count of zero or less, and so an empty list.
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

RECT ClientRectOf(HWND dialog, int controlId)
{
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, controlId), &r);
    // Passing two points maps both corners of the rectangle from screen to dialog coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

Driver::Driver(std::function<void()> work) : work_(std::move(work))
{
    // Started in the body, once work_ is initialised, because the new thread may call it
    // immediately.
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

Driver::~Driver()
{
    Join();
    if (thread_)
        CloseHandle(thread_);
}

bool Driver::Join(DWORD ms)
{
    // The driver may be sending to a window of this thread: keep taking sent messages.
    const DWORD start = GetTickCount();
    while (thread_) {
        const DWORD spent = GetTickCount() - start;
        if (spent > ms)
            return false;
        const DWORD r = MsgWaitForMultipleObjects(1, &thread_, FALSE, ms - spent, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        MSG msg;
        // Peeking is enough to have pending sent messages delivered; posted ones stay in the
        // queue.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    return false;
}

DWORD WINAPI Driver::Run(void *self)
{
    static_cast<Driver *>(self)->work_();
    return 0;
}

void CancelAll(const char *caption)
{
    // Posted, so the caller does not wait for a window whose thread is busy.
    for (HWND w : OwnWindows(caption))
        PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace host
