/*
 * Reads a library's directory into a Listing with the core's reader, and formats a Listing as text
 * or JSON. Both formats number the graphics from 0 in directory order.
 */
#include "listing.h"

#include "code_page.h"
#include "json_text.h"
#include "library/directory.h"
#include "shown_text.h"

std::string ListingText(const Listing &l)
{
    std::string out = "library: " + ShownText(l.name) + "\nkind: " + KindName(l.kind) +
                      "\ngraphics: " + std::to_string(l.graphics.size()) + "\n";
    for (size_t i = 0; i < l.graphics.size(); ++i)
        out += std::to_string(i) + "\t" + ShownText(l.graphics[i].name) + "\t" + std::to_string(l.graphics[i].offset) + "\n";
    return out;
}

std::string ListingJson(const Listing &l)
{
    // Names go in through JsonString, not ShownText, so JSON carries them unaltered but for
    // escapes. The kind needs no escaping, being one of KindName's fixed words.
    std::string out = "{\"name\": " + JsonString(l.name) + ", \"kind\": \"" + KindName(l.kind) +
                      "\", \"count\": " + std::to_string(l.graphics.size()) + ", \"graphics\": [";
    for (size_t i = 0; i < l.graphics.size(); ++i) {
        out += i ? ", " : "";
        out += "{\"index\": " + std::to_string(i) + ", \"name\": " + JsonString(l.graphics[i].name) +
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

Listing ReadLibraryListing(const char *library, bool &opened, int codePage)
{
    LibraryReader reader;
    reader.Reset();
    // Stays false if Open throws, which is how the caller tells a file that would not open from
    // one that failed while being read.
    opened = false;
    reader.Open(library);
    opened = true;
    Listing listing;
    try {
        WalkDirectory(reader, [&](const char *name, int32_t offset) {
            listing.graphics.push_back({DecodeName(name, codePage), name, offset});
        });
        listing.bytes = reader.libraryName;
        listing.name = DecodeName(listing.bytes, codePage);
        listing.kind = reader.kind;
    } catch (...) {
        // Catches everything, a failed allocation in the walk's callback included, so the reader
        // is closed before the exception goes on.
        reader.Close();
        throw;
    }
    reader.Close();
    return listing;
}
