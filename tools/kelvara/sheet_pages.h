#pragma once
// A library's sheet on a page: every graphic of it in the grid of LayOutSheet, each a group named
// after it (in SVG an Inkscape layer, in PDF an outline entry that shows it), its name printed
// under it. A graphic that cannot be drawn leaves an empty square cell with its name.

#include <cstdint>
#include <string>
#include <vector>

#include "picture_file.h"
#include "sheet_layout.h"

struct SheetEntry {
    std::string name;                         // UTF-8, as people read it
    const std::vector<uint8_t> *bits = nullptr;  // the metafile; null when the graphic failed
    int32_t right = 0, bottom = 0;
};

// False, with the reason, when the page cannot be made.
bool SheetSvg(const std::vector<SheetEntry> &entries, const SheetLayout &layout, std::vector<uint8_t> &bytes,
              std::string &error);
bool SheetPdf(const std::string &title, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
              std::vector<uint8_t> &bytes, std::string &error);
bool SheetPng(const std::string &title, const std::vector<SheetEntry> &entries, const SheetLayout &layout,
              int32_t dpi, std::vector<uint8_t> &bytes, std::string &error);
