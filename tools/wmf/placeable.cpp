/*
 * Builds the contents of a .wmf file: a header written word by word, low byte first, with the
 * metafile's bits after it unchanged.
 */
#include "placeable.h"

std::vector<uint8_t> PlaceableHeader(int32_t right, int32_t bottom)
{
    // Only the low 16 bits of each bound are stored: 70000 would be written as 4464.
    const uint16_t words[10] = {
        static_cast<uint16_t>(PlaceableKey & 0xFFFFu), static_cast<uint16_t>(PlaceableKey >> 16),
        0,  // hmf
        0, 0,  // left, top
        static_cast<uint16_t>(static_cast<uint32_t>(right) & 0xFFFFu),
        static_cast<uint16_t>(static_cast<uint32_t>(bottom) & 0xFFFFu),
        static_cast<uint16_t>(PictureUnitsPerInch),
        0, 0,  // reserved
    };
    std::vector<uint8_t> header;
    uint16_t checksum = 0;
    for (uint16_t word : words) {
        // The checksum takes in each word before it is appended itself; ten words and the checksum
        // make the 22 bytes.
        checksum ^= word;
        header.push_back(static_cast<uint8_t>(word & 0xFFu));
        header.push_back(static_cast<uint8_t>(word >> 8));
    }
    header.push_back(static_cast<uint8_t>(checksum & 0xFFu));
    header.push_back(static_cast<uint8_t>(checksum >> 8));
    return header;
}

std::vector<uint8_t> PlaceableMetafile(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom)
{
    const std::vector<uint8_t> header = PlaceableHeader(right, bottom);
    std::vector<uint8_t> file;
    file.reserve(header.size() + bits.size());
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return file;
}
