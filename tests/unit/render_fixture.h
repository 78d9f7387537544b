#pragma once
// Renders a graphic of a library built by our writer onto a metafile surface, as the import
// does, and describes what the surface recorded, one line per record.

#include <string>
#include <vector>

#include "library/reader.h"
#include "metafile_describer.h"
#include "writer.h"

struct Rendering {
    FilterError error = 0;
    int32_t scaledWidth = 0, scaledHeight = 0;
    // What DrawGraphic recorded: after the surface's preparation, before the reader's Close.
    std::vector<std::string> drawn;
    // The whole closed metafile, Close's clean-up and the EOF record included.
    MetafileDescription metafile;
};

// index < 0 renders the record at recordOffset with the preview's window.
Rendering Render(const kw::Bytes &library, int32_t index = 0, ProgressCallback progress = nullptr,
                 int32_t recordOffset = 0);

// A one-graphic library of `kind` whose plain record holds the operation stream `ops` and then 8
// zero bytes, so that short streams are not lost in the record's last 7 bytes.
kw::Bytes OneGraphic(const kw::Ops &ops, uint16_t width = 72, uint16_t height = 72, const char *kind = "KQA");

// The lines of `drawn` that follow the window records: what the operations themselves did.
std::vector<std::string> Operations(const Rendering &r);
