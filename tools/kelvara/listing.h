#pragma once
// A library's name, kind and directory, read by the walk that fills the picker's list
// (WalkDirectory): item i is graphic i, with its record's offset.

#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"

struct ListedGraphic {
    std::string name;  // 8-bit, as the directory holds it
    int32_t offset;
};

struct Listing {
    std::string name;
    GraphicKind kind;
    std::vector<ListedGraphic> graphics;
};

// Opens the library, reads its listing and closes it; throws FilterError. `opened` tells
// whether the file could be opened at all.
Listing ReadLibraryListing(const char *library, bool &opened);

const char *KindName(GraphicKind kind);  // "square", "tall", "wide" or "none"

// What `kelvara list` prints: the plain text (control characters of names as '?', other bytes as
// they are) or one line of JSON; both end in a newline.
std::string ListingText(const Listing &listing);
std::string ListingJson(const Listing &listing);
