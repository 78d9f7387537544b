/*
 * Creates list boxes and answers their messages from a vector of items kept with the window.
 * PlatformCreateListBox puts an empty box in the window table, and ListBoxMessage then works on
 * the state it is handed. An index from a caller passes through ItemIndex before an item is
 * touched, and a bad one is answered with LB_ERR.
 */
#include <cstring>

#include "platform/user/window.h"

HWND PlatformCreateListBox()
{
    auto window = std::make_unique<PlatformWindow>();
    window->windowClass = WindowClass::ListBox;
    return PlatformCreateWindow(std::move(window));
}

namespace {

// Item indexes travel in wParam as a 32-bit int, as on the real system.
bool ItemIndex(const ListBoxState &box, WPARAM wParam, size_t &index)
{
    // Cut to 32 bits before the sign is read, so 0xFFFFFFFF is -1 and is refused, whatever the
    // upper half of a 64-bit wParam holds.
    int i = static_cast<int>(static_cast<uint32_t>(wParam));
    if (i < 0 || static_cast<size_t>(i) >= box.items.size())
        return false;
    index = static_cast<size_t>(i);
    return true;
}

}  // namespace

LRESULT ListBoxMessage(ListBoxState &box, UINT message, WPARAM wParam, LPARAM lParam)
{
    size_t i = 0;
    switch (message) {
    case LB_ADDSTRING: {
        const char *text = reinterpret_cast<const char *>(lParam);
        box.items.push_back(ListBoxItem{text ? text : "", 0});
        return static_cast<LRESULT>(box.items.size() - 1);
    }
    case LB_SETITEMDATA:
        if (!ItemIndex(box, wParam, i))
            return LB_ERR;
        box.items[i].data = lParam;
        return TRUE;
    case LB_GETITEMDATA:
        return ItemIndex(box, wParam, i) ? box.items[i].data : LB_ERR;
    case LB_GETTEXT: {
        if (!ItemIndex(box, wParam, i))
            return LB_ERR;
        const std::string &text = box.items[i].text;
        // The NUL is copied too and no buffer size is passed, so the caller's buffer must hold
        // LB_GETTEXTLEN + 1 bytes.
        std::memcpy(reinterpret_cast<char *>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
        return ItemIndex(box, wParam, i) ? static_cast<LRESULT>(box.items[i].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(box.items.size());
    case LB_RESETCONTENT:
        box.items.clear();
        // The old index would otherwise point at an item that is gone.
        box.selection = -1;
        return 0;
    case LB_SETCURSEL:
        // -1 clears the selection and, as on the real system, also answers LB_ERR.
        if (!ItemIndex(box, wParam, i)) {
            if (static_cast<int>(static_cast<uint32_t>(wParam)) == -1)
                box.selection = -1;
            return LB_ERR;
        }
        box.selection = static_cast<int>(i);
        return box.selection;
    case LB_GETCURSEL:
        return box.selection >= 0 ? box.selection : LB_ERR;
    default:
        return 0;
    }
}
