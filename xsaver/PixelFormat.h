// The pixels of a window's visual: the canvas's colour words 0x00BBGGRR
// turned into the words of a 32-bit TrueColor visual, whatever its masks and
// the byte order its server reads.
#pragma once

#include "Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kritz::xsaver {

class PixelFormat {
public:
    // Empty unless each mask is one run of 1 to 16 bits and the three do not
    // overlap. `swapBytes`: the server reads words in the other byte order.
    static std::optional<PixelFormat> For(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                                          bool swapBytes);

    // The top byte of a canvas word is not part of its colour.
    std::uint32_t operator()(std::uint32_t bgr) const
    {
        return m_red[bgr & 0xFF] | m_green[(bgr >> 8) & 0xFF] | m_blue[(bgr >> 16) & 0xFF];
    }

    // The canvas's pixels in `box` (inside it) into rows of 32-bit words,
    // `bytesPerLine` apart, the box's top-left pixel first.
    void Convert(std::span<const std::uint32_t> canvas, int canvasWidth, const render::Box& box, char* rows,
                 int bytesPerLine) const;

private:
    // Each channel's 256 values, already in place in the word.
    std::array<std::uint32_t, 256> m_red{}, m_green{}, m_blue{};
};

}
