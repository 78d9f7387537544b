#pragma once
// Where a sheet puts its graphics: a grid of about as many columns as rows, each graphic at its
// physical size, top-aligned and centred in its cell, its name on a line under it. Units are
// the pictures' own, 2160 to the inch.

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

constexpr int32_t SheetMargin = 1080;      // half an inch
constexpr int32_t SheetGap = 720;          // a third of an inch between cells
// Names are a 24th of the largest graphic's longer side, 10 points at least, so that they stay
// readable wherever the sheet is shown whole; their line is 1.6 times that.
constexpr int32_t MinSheetFontSize = 300;
constexpr int32_t MaxSheetUnits = 200 * 2160;  // 200 inches, the largest page PDF readers take

struct SheetCell {
    int32_t x, y;           // the picture's top left corner on the page
    int32_t labelX, labelY;  // the middle of the name's baseline
};

struct SheetLayout {
    std::vector<SheetCell> cells;  // one per picture, in order
    int32_t width = 0, height = 0;  // the page
    int32_t fontSize = MinSheetFontSize;  // of the names
    // The page is drawn scaled by scaleNum / scaleDen: 1 / 1 unless it would be absurd (see
    // MaxSheetUnits), then just small enough.
    int32_t scaleNum = 1, scaleDen = 1;
};

struct SheetPicture {
    int32_t width, height;
};
SheetLayout LayOutSheet(const std::vector<SheetPicture> &pictures);

// The page's pixels at `dpi`, scaled as the layout says; false with the reason when too large.
bool SheetPixels(const SheetLayout &layout, int32_t dpi, PixelSize &size, std::string &error);
