#pragma once
// The placeable header that .wmf files start with: it tells a reader the picture's bounds and
// scale, which the metafile itself does not carry.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t PictureUnitsPerInch = 2160;
constexpr uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr size_t PlaceableHeaderBytes = 22;

// Key, hmf 0, bounds (0, 0, right, bottom) as 16-bit values, units per inch, reserved 0, and
// the checksum: the XOR of the ten 16-bit words before it.
std::vector<uint8_t> PlaceableHeader(int32_t right, int32_t bottom);

// The header followed by the metafile's bits: the contents of a .wmf file.
std::vector<uint8_t> PlaceableMetafile(const std::vector<uint8_t> &bits, int32_t right, int32_t bottom);
