#pragma once
// A library's name, kind and directory, read by the walk that fills the picker's list
// (WalkDirectory): item i is graphic i, with its record's offset.

#include <cstdint>
#include <string>
#include <vector>

#include "code_page.h"
#include "common/errors.h"

struct ListedGraphic {
    std::string name;   // UTF-8, decoded in the listing's code page
    std::string bytes;  // as the directory holds it
    int32_t offset;
};

struct Listing {
    std::string name, bytes;  // as the graphics' names
    GraphicKind kind;
    std::vector<ListedGraphic> graphics;
};

// Opens the library, reads its listing and closes it, its names decoded from the code page
// (code_page.h); throws FilterError. `opened` tells whether the file could be opened at all.
Listing ReadLibraryListing(const char *library, bool &opened, int codePage);

const char *KindName(GraphicKind kind);  // "square", "tall", "wide" or "none"

// What `kelvara list` prints: the plain text (the names as shown_text.h shows them) or one line
// of JSON; both in UTF-8, both ending in a newline.
std::string ListingText(const Listing &listing);
std::string ListingJson(const Listing &listing);
