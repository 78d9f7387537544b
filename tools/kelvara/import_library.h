#pragma once
// Linux: kelvara import through libkelvara, as any program imports a graphic: the library opened,
// the graphic found by its index or its name (its text in the code page), rendered into OUT with the progress line and
// Ctrl-C as its Cancel when stderr is a terminal.

#include <cstdint>

#include "picture_file.h"

struct LibraryImport {
    const char *library;
    const char *out;     // "-": standard output
    int32_t index;
    const char *name;    // instead of index when not null
    PictureFormat format;
    RasterScale scale;
    bool quiet;          // no progress line
    int codePage;        // the names'
};

// The exit status, the failure reported on stderr.
int ImportThroughLibrary(const LibraryImport &request);
