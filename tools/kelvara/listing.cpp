#include "listing.h"

#include "library/directory.h"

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
