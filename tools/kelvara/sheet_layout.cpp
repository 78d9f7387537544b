/*
 * Turns picture sizes into a page: cell positions, page size, font size and a reduction for
 * oversized pages. The pictures fill the grid row by row, each column as wide as its widest
 * picture and each row as tall as its tallest. Positions stay in unreduced units; the reduction is
 * only recorded as a fraction, which SheetPixels applies when it turns the page into pixels.
 */
#include "sheet_layout.h"

#include <algorithm>

SheetLayout LayOutSheet(const std::vector<SheetPicture> &pictures)
{
    SheetLayout layout;
    const int32_t count = static_cast<int32_t>(pictures.size());
    int32_t columns = 1;
    // The smallest square grid that holds them all, its unused rows then dropped: 5 pictures give
    // 3 columns and 2 rows. No pictures give 1 column and 0 rows, so the modulo below never
    // divides by zero.
    while (columns * columns < count)
        ++columns;
    const int32_t rows = count == 0 ? 0 : (count + columns - 1) / columns;
    std::vector<int64_t> columnWidth(static_cast<size_t>(columns), 0), rowHeight(static_cast<size_t>(rows), 0);
    for (int32_t i = 0; i < count; ++i) {
        columnWidth[i % columns] = std::max<int64_t>(columnWidth[i % columns], pictures[i].width);
        rowHeight[i / columns] = std::max<int64_t>(rowHeight[i / columns], pictures[i].height);
    }
    int64_t longest = 0;
    for (const SheetPicture &p : pictures)
        longest = std::max<int64_t>(longest, std::max(p.width, p.height));
    // A longest side of 12000 gives a font of 500 and a line of 800; one of 2160 would give 90, so
    // the minimum of 300 applies, with a line of 480.
    const int64_t fontSize = std::max<int64_t>(MinSheetFontSize, longest / 24), labelHeight = fontSize * 8 / 5;
    // 64-bit sums: at most 32767 pictures of 32767 units each.
    std::vector<int64_t> left(static_cast<size_t>(columns)), top(static_cast<size_t>(rows));
    int64_t x = SheetMargin, y = SheetMargin;
    for (int32_t c = 0; c < columns; ++c) {
        left[c] = x;
        x += columnWidth[c] + SheetGap;
    }
    for (int32_t r = 0; r < rows; ++r) {
        top[r] = y;
        y += rowHeight[r] + labelHeight + SheetGap;
    }
    // Each loop leaves a gap after its last cell, which is exchanged for the margin: columns of
    // 1000 and 500 start at 1080 and 2800, and the page is 4380 wide.
    const int64_t width = x - SheetGap + SheetMargin, height = y - SheetGap + SheetMargin;
    const int64_t larger = std::max(width, height);
    int64_t num = 1, den = 1;
    if (larger > MaxSheetUnits) {
        num = MaxSheetUnits;
        den = larger;
    }
    // Positions are kept unscaled unless the page itself does not fit 32 bits.
    for (int32_t i = 0; i < count; ++i) {
        const int64_t cellLeft = left[i % columns], cellTop = top[i / columns];
        const int64_t px = cellLeft + (columnWidth[i % columns] - pictures[i].width) / 2;
        // Measured from the row's height, not the picture's, so the names of a row share one
        // baseline.
        const int64_t labelY = cellTop + rowHeight[i / columns] + fontSize + (labelHeight - fontSize) / 2;
        layout.cells.push_back(SheetCell{static_cast<int32_t>(px), static_cast<int32_t>(cellTop),
                                         static_cast<int32_t>(cellLeft + columnWidth[i % columns] / 2),
                                         static_cast<int32_t>(labelY)});
    }
    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);
    layout.fontSize = static_cast<int32_t>(fontSize);
    layout.scaleNum = static_cast<int32_t>(num);
    layout.scaleDen = static_cast<int32_t>(den);
    return layout;
}

bool SheetPixels(const SheetLayout &layout, int32_t dpi, PixelSize &size, std::string &error)
{
    // Multiplied in 64 bits before dividing, since the product can pass 32 bits; the fraction is
    // dropped.
    const int32_t width = static_cast<int32_t>(int64_t(layout.width) * layout.scaleNum / layout.scaleDen);
    const int32_t height = static_cast<int32_t>(int64_t(layout.height) * layout.scaleNum / layout.scaleDen);
    return RasterPixels(width, height, RasterScale{dpi, 0}, size, error);
}
