// The system menu of a dialog on the Linux stand-in. A dialog's menu handle carries the
// dialog's own handle bits.
#include "platform/user/window.h"

namespace {

const std::vector<MenuItem> standardItems = {
    {MF_STRING, SC_MOVE, "&Move"},
    {MF_SEPARATOR, 0, ""},
    {MF_STRING, SC_CLOSE, "&Close\tAlt+F4"},
};

template <class R, class F>
R WithMenu(HMENU menu, R failed, F f)
{
    return Windows().With(menu.bits, [&](PlatformWindow *w) -> R {
        if (!w || w->windowClass != WindowClass::Dialog || !w->dialog.hasSystemMenu)
            return failed;
        return f(w->dialog.systemMenu);
    });
}

// The position of an item named by position or by command; -1 when there is none.
int Find(const std::vector<MenuItem> &items, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION)
        return item < items.size() ? static_cast<int>(item) : -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!(items[i].flags & MF_SEPARATOR) && items[i].id == item)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

void SetSystemMenuToStandard(HWND dialog)
{
    WithMenu(HMENU(dialog.bits), 0, [](std::vector<MenuItem> &items) {
        items = standardItems;
        return 0;
    });
}

// Reverting restores the standard items and returns null, as on Windows.
HMENU GetSystemMenu(HWND window, BOOL revert)
{
    const HMENU menu(window.bits);
    if (!WithMenu(menu, false, [](std::vector<MenuItem> &) { return true; }))
        return nullptr;
    if (!revert)
        return menu;
    SetSystemMenuToStandard(window);
    return nullptr;
}

// A position past the end appends.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text)
{
    return WithMenu(menu, FALSE, [&](std::vector<MenuItem> &items) -> BOOL {
        int at = Find(items, position, flags);
        if (at < 0) {
            if (!(flags & MF_BYPOSITION))
                return FALSE;
            at = static_cast<int>(items.size());
        }
        const bool separator = (flags & MF_SEPARATOR) != 0;
        items.insert(items.begin() + at, MenuItem{separator ? MF_SEPARATOR : MF_STRING, separator ? 0 : static_cast<UINT>(id),
                                                  !separator && text ? text : ""});
        return TRUE;
    });
}

int GetMenuItemCount(HMENU menu)
{
    return WithMenu(menu, -1, [](std::vector<MenuItem> &items) { return static_cast<int>(items.size()); });
}

// A separator's id is 0; a position that holds no item gives -1.
UINT GetMenuItemID(HMENU menu, int position)
{
    return WithMenu(menu, 0xFFFFFFFFu, [&](std::vector<MenuItem> &items) -> UINT {
        if (position < 0 || static_cast<size_t>(position) >= items.size())
            return 0xFFFFFFFFu;
        return items[static_cast<size_t>(position)].id;
    });
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags)
{
    return WithMenu(menu, 0, [&](std::vector<MenuItem> &items) -> int {
        const int at = Find(items, item, flags);
        if (at < 0)
            return 0;
        const std::string &s = items[static_cast<size_t>(at)].text;
        if (!text || maxCount <= 0)
            return static_cast<int>(s.size());
        lstrcpynA(text, s.c_str(), maxCount);
        return static_cast<int>(std::string(text).size());
    });
}
