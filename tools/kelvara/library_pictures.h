#pragma once
// The first graphics of a library, each imported on its own: one that fails keeps its error and
// stops nothing. For the verbs that show several graphics at once (sheet, thumbnail).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imported_picture.h"
#include "kelvara.h"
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
struct ClosedLibrary {
    void operator()(kelvara_library *library) const { kelvara_close(library); }
};
using OpenedLibrary = std::unique_ptr<kelvara_library, ClosedLibrary>;
OpenedLibrary OpenGraphicsLibrary(const char *library, int codePage, int &status);

// libkelvara's open options for names in `codePage`, its label kept in `label`.
kelvara_open_options OpenOptions(int codePage, std::string &label);

// At most `limit` graphics, in directory order, each the metafile of its WMF from libkelvara.
std::vector<LibraryPicture> LibraryPictures(const kelvara_library *library, size_t limit);
