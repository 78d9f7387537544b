#include "listing.h"

#include "json_text.h"
#include "library/directory.h"

namespace {

// Names go to a terminal as they are, except control characters, which could steer it.
std::string Printable(const std::string &name)
{
    std::string out = name;
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

}  // namespace

std::string ListingText(const Listing &l)
{
    std::string out = "library: " + Printable(l.name) + "\nkind: " + KindName(l.kind) +
                      "\ngraphics: " + std::to_string(l.graphics.size()) + "\n";
    for (size_t i = 0; i < l.graphics.size(); ++i)
        out += std::to_string(i) + "\t" + Printable(l.graphics[i].name) + "\t" + std::to_string(l.graphics[i].offset) + "\n";
    return out;
}

std::string ListingJson(const Listing &l)
{
    std::string out = "{\"name\": " + JsonStringOfBytes(l.name) + ", \"kind\": \"" + KindName(l.kind) +
                      "\", \"count\": " + std::to_string(l.graphics.size()) + ", \"graphics\": [";
    for (size_t i = 0; i < l.graphics.size(); ++i) {
        out += i ? ", " : "";
        out += "{\"index\": " + std::to_string(i) + ", \"name\": " + JsonStringOfBytes(l.graphics[i].name) +
               ", \"offset\": " + std::to_string(l.graphics[i].offset) + "}";
    }
    return out + "]}\n";
}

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
        WalkDirectory(reader, [&](const char *name, int32_t offset) { listing.graphics.push_back({name, offset}); });
        listing.name = reader.libraryName;
        listing.kind = reader.kind;
    } catch (...) {
        reader.Close();
        throw;
    }
    reader.Close();
    return listing;
}
