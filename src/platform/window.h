#pragma once
// The window table of the Linux stand-in. Each window carries a class tag; SendMessageA
// (window.cpp) hands a message to the procedure of the window's class. A new window class adds
// its tag, its state below and a case in SendMessageA.

#include <memory>
#include <mutex>

#include "platform/handle_table.h"
#include "platform/listbox.h"
#include "platform/win32.h"

enum class WindowClass { ListBox };

struct PlatformWindow {
    WindowClass windowClass;
    ListBoxState listBox;  // WindowClass::ListBox
};

// Recursive, so that a window procedure may send messages while it handles one.
using WindowTable = HandleTable<PlatformWindow, std::recursive_mutex>;
WindowTable &Windows();

HWND PlatformCreateWindow(std::unique_ptr<PlatformWindow> window);
