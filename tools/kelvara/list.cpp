// kelvara list LIBRARY [--json]: the library's name and kind and its graphics with their record
// offsets, read as the picker reads them (ReadHeader, FillGraphicList).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "failure.h"
#include "json_text.h"
#include "library/reader.h"
#include "platform/listbox.h"
#include "verbs.h"

namespace {

struct Graphic {
    std::string name;
    int32_t offset;
};

struct Listing {
    std::string name;
    GraphicKind kind;
    std::vector<Graphic> graphics;
};

const char *KindName(GraphicKind kind)
{
    switch (kind) {
    case KindSquare: return "square";
    case KindTall: return "tall";
    case KindWide: return "wide";
    default: return "none";
    }
}

std::vector<Graphic> ItemsOf(HWND box)
{
    std::vector<Graphic> items;
    LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::string text(static_cast<size_t>(SendMessageA(box, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), '\0');
        std::vector<char> buffer(text.size() + 1);
        SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
        text.assign(buffer.data(), text.size());
        int32_t offset = static_cast<int32_t>(SendMessageA(box, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        items.push_back(Graphic{text, offset});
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

// Names go to a terminal as they are, except control characters, which could steer it.
std::string Printable(const std::string &name)
{
    std::string out = name;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

void PrintPlain(const Listing &l)
{
    std::printf("library: %s\nkind: %s\ngraphics: %zu\n", Printable(l.name).c_str(), KindName(l.kind), l.graphics.size());
    for (size_t i = 0; i < l.graphics.size(); ++i)
        std::printf("%zu\t%s\t%ld\n", i, Printable(l.graphics[i].name).c_str(), static_cast<long>(l.graphics[i].offset));
}

void PrintJson(const Listing &l)
{
    std::string out = "{\"name\": " + JsonStringOfBytes(l.name) + ", \"kind\": \"" + KindName(l.kind) +
                      "\", \"count\": " + std::to_string(l.graphics.size()) + ", \"graphics\": [";
    for (size_t i = 0; i < l.graphics.size(); ++i) {
        out += i ? ", " : "";
        out += "{\"index\": " + std::to_string(i) + ", \"name\": " + JsonStringOfBytes(l.graphics[i].name) +
               ", \"offset\": " + std::to_string(l.graphics[i].offset) + "}";
    }
    out += "]}\n";
    std::fputs(out.c_str(), stdout);
}

}  // namespace

int RunList(int argc, char **argv)
{
    const Verb &verb = *FindVerb("list");
    const char *path = nullptr;
    bool json = false, options = true;
    for (int i = 0; i < argc; ++i) {
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
            continue;
        }
        if (!options) {
            if (path)
                return UsageError(verb);
            path = argv[i];
            continue;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: kelvara %s %s\n%s\n", verb.name, verb.usage, verb.summary);
            return 0;
        }
        if (std::strcmp(argv[i], "--json") == 0)
            json = true;
        else if (argv[i][0] == '-' || path)
            return UsageError(verb);
        else
            path = argv[i];
    }
    if (!path)
        return UsageError(verb);

    LibraryReader reader;
    reader.Reset();
    try {
        reader.Open(path);
    } catch (FilterError e) {
        return ReportOpenFailure(path, e);
    }
    Listing listing;
    FilterError error = 0;
    try {
        ReadListing(reader, listing);
    } catch (FilterError e) {
        error = e;
    }
    reader.Close();
    if (error)
        return ReportFailure(path, error);
    json ? PrintJson(listing) : PrintPlain(listing);
    return 0;
}
