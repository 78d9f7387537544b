#pragma once
// The first graphics of a library, each imported on its own: one that fails keeps its error and
// stops nothing. For the verbs that show several graphics at once (sheet, thumbnail).

#include <cstdint>
#include <string>
#include <vector>

#include "imported_picture.h"
#include "library_graphics.h"

struct LibraryPicture {
    std::string name;         // UTF-8, as people read it
    bool drawn = false;       // false: `error` says why
    ImportedPicture picture;
    std::string error;
};

// Opens a library that holds graphics, its names in the code page, into `out`: 0, or the exit
// status after the failure has been reported on stderr.
int OpenGraphicsLibrary(const char *library, int codePage, LibraryGraphics &out);

// At most `limit` graphics, in directory order.
std::vector<LibraryPicture> LibraryPictures(const LibraryGraphics &library, size_t limit);
