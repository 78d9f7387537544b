#pragma once
// Finding and waiting for our own windows, and working a dialog from a second thread while the
// filter's modal loop runs on the test thread. Every wait polls against a deadline.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

constexpr DWORD WindowWait = 15000;  // ms; a first dialog under a fresh Wine can be slow

// Polls `ready` every 10 ms until it holds or `ms` have passed; returns its last value.
bool WaitUntil(const std::function<bool()> &ready, DWORD ms = WindowWait);

// Visible top-level windows of this process whose caption is exactly `caption`.
std::vector<HWND> OwnWindows(const char *caption);
HWND WaitForWindow(const char *caption, DWORD ms = WindowWait);
bool WaitForNoWindow(const char *caption, DWORD ms = WindowWait);

std::string WindowText(HWND window);
std::vector<std::string> ListItems(HWND list);
// A control's rectangle in its dialog's client coordinates.
RECT ClientRectOf(HWND dialog, int controlId);

// Runs `work` on a thread of its own. Join (or the destructor) waits for it, bounded.
class Driver {
public:
    explicit Driver(std::function<void()> work);
    ~Driver();
    Driver(const Driver &) = delete;
    Driver &operator=(const Driver &) = delete;
    bool Join(DWORD ms = 2 * WindowWait);

private:
    static DWORD WINAPI Run(void *self);
    std::function<void()> work_;
    HANDLE thread_ = nullptr;
};

// Every window of ours with this caption gets IDCANCEL: the way out after a failed check, so
// that a modal loop on the test thread cannot outlive its test.
void CancelAll(const char *caption);

}  // namespace host
