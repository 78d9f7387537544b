#pragma once
// A plain in-memory list box for the Linux stand-in: items in insertion order (no sorting),
// each with its text and its 32-bit item value, and one selection.

#include <string>
#include <vector>

#include "platform/win32.h"

struct ListBoxItem {
    std::string text;
    LPARAM data = 0;
};

struct ListBoxState {
    std::vector<ListBoxItem> items;
    int selection = -1;  // LB_ERR when none
};

// A new, empty list box; DestroyWindow removes it.
HWND PlatformCreateListBox();

// The list box's window procedure; runs under the window table's lock.
LRESULT ListBoxMessage(ListBoxState &box, UINT message, WPARAM wParam, LPARAM lParam);
