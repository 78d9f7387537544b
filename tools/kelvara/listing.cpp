#include "listing.h"

#include "library/reader.h"
#include "platform/user/listbox.h"

namespace {

std::vector<ListedGraphic> ItemsOf(HWND box)
{
    std::vector<ListedGraphic> items;
    LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(box, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        std::vector<char> buffer(text.size() + 1);
        SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
        text.assign(buffer.data(), text.size());
        int32_t offset = static_cast<int32_t>(SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        items.push_back(ListedGraphic{text, offset});
    }
    return items;
}

// Fills `out` or throws the reader's FilterError.
void ReadListing(LibraryReader &reader, Listing &out)
{
    HWND box = PlatformCreateListBox();
    try {
        reader.FillGraphicList(box);
    } catch (...) {
        DestroyWindow(box);
        throw;
    }
    out.name = reader.libraryName;
    out.kind = reader.kind;
    out.graphics = ItemsOf(box);
    DestroyWindow(box);
}

}  // namespace

const char *KindName(GraphicKind kind)
{
    switch (kind) {
    case KindSquare: return "square";
    case KindTall: return "tall";
    case KindWide: return "wide";
    default: return "none";
    }
}

Listing ReadLibraryListing(const char *library, bool &opened)
{
    LibraryReader reader;
    reader.Reset();
    opened = false;
    reader.Open(library);
    opened = true;
    Listing listing;
    try {
        ReadListing(reader, listing);
    } catch (FilterError) {
        reader.Close();
        throw;
    }
    reader.Close();
    return listing;
}
