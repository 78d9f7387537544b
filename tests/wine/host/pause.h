#pragma once
// Holds an import still at its first progress report, so that a second thread can look at the
// progress dialog and act on it at a known moment.
//
// The filter empties the thread's queue at each report and dispatches what it finds, for every
// window of the thread. Arm() posts a message to a window of ours; when the filter dispatches it,
// we stay in our handler, taking only sent and paint messages, until Release() or the deadline.
// Input posted meanwhile (a click, a key) stays queued for the filter's own loop.

#include <windows.h>

#include <functional>

namespace host {

class ImportPause {
public:
    ImportPause();  // on the thread that will run the import
    ~ImportPause();
    ImportPause(const ImportPause &) = delete;
    ImportPause &operator=(const ImportPause &) = delete;

    void Arm();                       // test thread, before the import
    // Holds at the first report at which `ready` (asked on the test thread, at most every
    // 10 ms) holds; a timer of ours is what the filter dispatches then.
    void ArmWhen(std::function<bool()> ready);
    bool WaitHeld(DWORD ms) const;    // driver: the import is being held
    void Release();                   // driver: let it go on

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
    void Hold();
    std::function<bool()> ready_;
    HWND window_ = nullptr;
    HANDLE held_ = nullptr;
    HANDLE released_ = nullptr;
};

}  // namespace host
