#pragma once
// The first graphics of a library, each imported on its own: one that fails keeps its error and
// stops nothing. For the verbs that show several graphics at once (sheet, thumbnail).

#include <cstdint>
#include <string>
#include <vector>

#include "imported_picture.h"
#include "kelvara.h"
#include "library_listing.h"
#include "listing.h"

struct LibraryPicture {
    std::string name;         // UTF-8, as people read it
    bool drawn = false;       // false: `error` says why
    ImportedPicture picture;
    std::string error;
};

// The listing of a library that holds graphics, its names in the code page: 0, or the exit
// status after the failure has been reported on stderr.
int ReadGraphicsListing(const char *library, int codePage, Listing &listing);

// At most `limit` graphics, in directory order.
std::vector<LibraryPicture> ImportLibraryPictures(const char *library, const Listing &listing, size_t limit);

// The same through libkelvara, as any program reads a library, its names in the code page: the
// handle of a library that holds graphics, or null after the failure has been reported on
// stderr (`status` the exit status).
OpenedLibrary OpenGraphicsLibrary(const char *library, int codePage, int &status);

// Graphic `index` as the metafile of its WMF from libkelvara, and its bounds: 0 or the code.
FilterError ImportGraphic(const kelvara_library *library, int index, ImportedPicture &picture);

// At most `limit` graphics, in directory order, each imported by ImportGraphic.
std::vector<LibraryPicture> LibraryPictures(const kelvara_library *library, size_t limit);
