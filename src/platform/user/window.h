#pragma once
// The window table of the Linux stand-in. Each window carries a class tag; SendMessageA
// (window.cpp) hands a message to the procedure of the window's class. A new window class adds
// its tag, its state below and a case in SendMessageA.

#include <memory>
#include <mutex>

#include "platform/user/dialog_window.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/listbox.h"
#include "platform/win32.h"

// Dialog to Desktop: the dialog manager's classes (dialog_window.h).
enum class WindowClass { ListBox, Dialog, Static, Button, ProgressBar, Desktop };

struct PlatformWindow {
    WindowClass windowClass;
    ListBoxState listBox;  // WindowClass::ListBox
    WindowFrame frame;     // every window
    DialogState dialog;    // WindowClass::Dialog
    ProgressBarState bar;  // WindowClass::ProgressBar
};

// A window procedure sends messages to its own and other windows while it handles one, so the
// windows share one lock, recursive, instead of a lock each that two threads could take in
// opposite orders.
struct WindowTableLock {
    void lock() { Shared().lock(); }
    void unlock() { Shared().unlock(); }
    static std::recursive_mutex &Shared()
    {
        static std::recursive_mutex shared;
        return shared;
    }
};
using WindowTable = HandleTable<PlatformWindow, WindowTableLock>;
WindowTable &Windows();

HWND PlatformCreateWindow(std::unique_ptr<PlatformWindow> window);
// GetDlgItem without its failure injection, for the stand-in's own lookups.
HWND FindDlgItem(HWND dialog, int id);
