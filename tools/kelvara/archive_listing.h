#pragma once
// What an archive conversion made: each library found, with its folder, or why it failed, and
// the files skipped. The archive's index.html (a page linking every library's contact sheet)
// and manifest.json are written from it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive_walk.h"
#include "common/errors.h"

struct ArchivedLibrary {
    std::string path;    // where it was found
    std::string folder;  // its folder in the output folder; "" when none was made
    std::string name;    // the library's name, UTF-8
    GraphicKind kind = KindNone;
    int32_t count = 0, failed = 0;    // graphics, and those that failed
    std::string error;                // why the library as a whole failed, when it did
    std::optional<FilterError> code;  // the filter's code, when the filter failed
};

struct Archive {
    std::vector<ArchivedLibrary> libraries;  // in the order found
    std::vector<SkippedFile> skipped;
};

std::string ArchiveIndexHtml(const Archive &archive);
std::string ArchiveManifestJson(const Archive &archive);
