#pragma once
// A library open for its listing and its graphics, read as this build reads a library: through
// libkelvara on Linux and in the WebAssembly module (library_graphics_api.cpp), through
// kelvara.dll's exports in the 32-bit kelvara.exe (win32/library_graphics_dll.cpp), and by the
// linked core's readers in the 64-bit one (win32/library_graphics_linked.cpp). Every verb that
// reads a library's graphics (list, convert, sheet, thumbnail) gets them here.

#include <cstdint>
#include <memory>
#include <string>

#include "common/errors.h"
#include "imported_picture.h"
#include "listing.h"

struct LibraryGraphics {
    struct Source;  // what this build reads the graphics through
    struct Closed {
        void operator()(Source *source) const noexcept;
    };
    Listing listing;  // the name, kind and graphics, in directory order; importing needs none of it
    std::unique_ptr<Source, Closed> source;  // null until opened
};

// Opens `library` (a path as the command was given it, UTF-8) with its names in `codePage`, and
// reads its listing into `out`: 0, or the failure's code, `out` left as it was. `opened` is false when
// the file could not be had at all ("cannot open file"); `why`, when not empty, says why this
// build cannot read the file by that path (the 32-bit kelvara.exe, whose filter takes 8-bit
// paths). Throws bad_alloc.
FilterError OpenLibraryGraphics(const char *library, int codePage, LibraryGraphics &out, bool &opened,
                                std::string &why);

// Graphic `index` of the listing as the filter imports it: its metafile and bounds. Safe from any
// number of threads at once on one open library. Throws FilterError or bad_alloc.
ImportedPicture ImportLibraryGraphic(const LibraryGraphics &library, int32_t index);
