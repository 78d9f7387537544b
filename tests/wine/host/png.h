#pragma once
// A minimal PNG encoder for screenshots: 8-bit RGB, stored (uncompressed) deflate blocks.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// `rgb` holds width * height pixels, three bytes each, rows top to bottom.
std::string EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t> &rgb);

}  // namespace host
