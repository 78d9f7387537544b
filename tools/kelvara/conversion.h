#pragma once
// What a conversion made of each graphic: the record that the manifest, the contact sheet and
// the summary are written from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

struct ConvertedFile {
    std::string format;  // "svg", "wmf", "png" or "pdf"
    std::string name;    // the file's name inside the output folder
};

struct GraphicResult {
    int32_t index = 0;
    std::string name;   // the directory's name, UTF-8 (decoded in the code page)
    std::string stem;   // the safe file-name stem
    std::vector<ConvertedFile> files;  // the files written, in the order of the formats asked for
    bool converted = false;
    int32_t width = 0, height = 0;     // the picture's bounds in metafile units
    std::string error;                 // why it failed, when it did
    std::optional<FilterError> code;   // the filter's code, when the filter failed
};

struct Conversion {
    std::string libraryName;  // UTF-8
    std::string libraryPath;  // the library's file, as found
    GraphicKind kind = KindNone;
    std::string pdfName;      // the library as one PDF, when it was written
    std::string archiveIndex;  // the archive's index.html from this library's folder, in an archive
    std::vector<GraphicResult> graphics;  // in directory order

    int32_t Failed() const
    {
        int32_t failed = 0;
        for (const GraphicResult &g : graphics)
            failed += g.converted ? 0 : 1;
        return failed;
    }
};
