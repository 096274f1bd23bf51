/*
 * Builds one 256-entry table per colour channel from a visual's masks, so each canvas pixel
 * becomes a server word through three lookups OR-ed together. For validates the masks and fills
 * the tables, and Convert applies them to a box of the canvas row by row.
 */
#include "PixelFormat.h"

#include <bit>
#include <cstring>

namespace kritz::xsaver {

namespace {

// One channel's 8-bit values scaled to the mask's bits and shifted into
// place; empty when the mask is no single run of 1 to 16 bits.
std::optional<std::array<std::uint32_t, 256>> Channel(std::uint32_t mask, bool swapBytes)
{
    // The shift is the count of trailing zeros and the width is the count of ones. A mask that is
    // not a single run of ones fails the comparison. For example, 0xF800 gives shift 11 and 5
    // bits, and 0xF800 >> 11 equals 0x1F.
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (mask == 0 || bits > 16 || (mask >> shift) != (std::uint32_t{1} << bits) - 1)
        return std::nullopt;
    std::array<std::uint32_t, 256> values{};
    const std::uint32_t top = (std::uint32_t{1} << bits) - 1;
    for (std::uint32_t v = 0; v < 256; ++v) {
        // Rounded, so that 0 and 255 stay the channel's ends at any depth.
        const std::uint32_t word = (v * top + 127) / 255 << shift;
        // When swapping, the four bytes are reversed so the table already holds the server's byte
        // order.
        values[v] = swapBytes ? (word >> 24) | (word >> 8 & 0xFF00) | (word << 8 & 0xFF0000) | word << 24 : word;
    }
    return values;
}

}

std::optional<PixelFormat> PixelFormat::For(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                                            bool swapBytes)
{
    const auto red = Channel(redMask, swapBytes);
    const auto green = Channel(greenMask, swapBytes);
    const auto blue = Channel(blueMask, swapBytes);
    // Overlap between masks is tested only after each mask is valid on its own.
    if (!red || !green || !blue || (redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask))
        return std::nullopt;
    PixelFormat format;
    format.m_red = *red;
    format.m_green = *green;
    format.m_blue = *blue;
    return format;
}

void PixelFormat::Convert(std::span<const std::uint32_t> canvas, int canvasWidth, const render::Box& box, char* rows,
                          int bytesPerLine) const
{
    for (std::int64_t y = box.top; y < box.bottom; ++y) {
        // y is 64-bit, so y * canvasWidth is computed without int overflow.
        const std::uint32_t* from = canvas.data() + y * canvasWidth + box.left;
        char* to = rows + (y - box.top) * bytesPerLine;
        for (std::int64_t x = 0; x < box.Width(); ++x) {
            const std::uint32_t word = (*this)(from[x]);
            // memcpy writes a word into the char rows without relying on their alignment.
            std::memcpy(to + 4 * x, &word, 4);
        }
    }
}

}
