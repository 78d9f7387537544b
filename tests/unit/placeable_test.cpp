// The placeable header of .wmf files.
#include <gtest/gtest.h>

#include "placeable.h"
#include "recording.h"

namespace {

TEST(PlaceableHeader, KeyBoundsScaleAndChecksum)
{
    // key, hmf, left, top, right, bottom, inch, reserved, checksum
    EXPECT_EQ(Hex(PlaceableHeader(12000, 6000)), "d7cdc69a" "0000" "0000" "0000" "e02e" "7017" "7008" "00000000" "f166");
    // Bounds are 16-bit fields: larger values keep their low 16 bits.
    EXPECT_EQ(Hex(PlaceableHeader(40000, 70000)).substr(20, 8), "409c7011");
}

TEST(PlaceableHeader, ChecksumCancelsTheWordsBeforeIt)
{
    for (auto [right, bottom] : {std::pair{1, 1}, {2160, 4320}, {32767, 17}, {65535, 40000}}) {
        std::vector<uint8_t> header = PlaceableHeader(right, bottom);
        ASSERT_EQ(header.size(), PlaceableHeaderBytes);
        uint16_t all = 0;
        for (size_t i = 0; i < header.size(); i += 2)
            all ^= uint16_t(header[i] | header[i + 1] << 8);
        EXPECT_EQ(all, 0) << right << "x" << bottom;
    }
}

TEST(PlaceableHeader, FileIsHeaderThenBits)
{
    std::vector<uint8_t> bits = RecordMetafile([](HDC dc) { SetMapMode(dc, MM_ANISOTROPIC); });
    std::vector<uint8_t> file = PlaceableMetafile(bits, 100, 50);
    EXPECT_EQ(Hex(file), Hex(PlaceableHeader(100, 50)) + Hex(bits));
}

}  // namespace
