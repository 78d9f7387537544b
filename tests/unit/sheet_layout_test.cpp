// The sheet's grid: columns and rows, pictures centred in their columns and top-aligned in their
// rows, names under them, and a page scaled down only when it would be absurd.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheet_layout.h"

namespace {

TEST(SheetLayout, GridOfCellsAtPhysicalSize)
{
    // Five pictures: three columns, two rows. Column 0 is 2160 wide, column 1 4320, column 2 1080.
    const SheetLayout l = LayOutSheet({{2160, 2160}, {4320, 1080}, {1080, 1080}, {1080, 3240}, {2160, 2160}});
    ASSERT_EQ(l.cells.size(), 5u);
    const int32_t font = MinSheetFontSize, label = font * 8 / 5;
    const int32_t col1 = SheetMargin + 2160 + SheetGap, col2 = col1 + 4320 + SheetGap;
    const int32_t row1 = SheetMargin + 2160 + label + SheetGap;
    EXPECT_EQ(l.cells[0].x, SheetMargin);
    EXPECT_EQ(l.cells[1].x, col1);
    EXPECT_EQ(l.cells[2].x, col2);
    EXPECT_EQ(l.cells[3].x, SheetMargin + (2160 - 1080) / 2) << "centred in its column";
    EXPECT_EQ(l.cells[4].x, col1 + (4320 - 2160) / 2);
    EXPECT_EQ(l.cells[1].y, SheetMargin) << "top-aligned in its row";
    EXPECT_EQ(l.cells[3].y, row1);
    EXPECT_EQ(l.cells[0].labelX, SheetMargin + 1080);
    EXPECT_EQ(l.cells[1].labelY, SheetMargin + 2160 + font + (label - font) / 2) << "under the row's tallest";
    EXPECT_EQ(l.width, col2 + 1080 + SheetMargin);
    EXPECT_EQ(l.height, row1 + 3240 + label + SheetMargin);
    EXPECT_EQ(l.scaleNum, l.scaleDen);
}

TEST(SheetLayout, ScaledOnlyPastTheLargestPage)
{
    // 400 pictures of 15 inches: 20 rows of 20, over 300 inches each way.
    const SheetLayout big = LayOutSheet(std::vector<SheetPicture>(400, {32400, 32400}));
    EXPECT_EQ(big.fontSize, 32400 / 24) << "names grow with the pictures";
    const int32_t larger = std::max(big.width, big.height);
    ASSERT_GT(larger, MaxSheetUnits);
    EXPECT_EQ(int64_t(larger) * big.scaleNum / big.scaleDen, MaxSheetUnits);
    const SheetLayout one = LayOutSheet({{32767, 100}});
    EXPECT_EQ(one.scaleNum, 1);
    EXPECT_EQ(one.scaleDen, 1);
    EXPECT_EQ(one.width, 32767 + 2 * SheetMargin);
}

}  // namespace
