// Pictures as PNG files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kritz::krz {

// A PNG of width x height pixels given as colour words 0x00BBGGRR, row by
// row from the top; the top byte is not shown.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> pixels);

}
