// Pictures as PNG files.
#pragma once

#include "ConversionFiles.h"
#include "FrameWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kritz::exports {

// A PNG of width x height pixels given as colour words 0x00BBGGRR, row by
// row from the top; the top byte is not shown.
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> pixels);

// One picture as a PNG file: the frame it is given, written on Finish.
class PngPicture final : public FrameWriter {
public:
    PngPicture(Replacement& out, const Placement& layout);

    void Add(const CanvasFrame& canvas) override;
    void Finish() override;

private:
    Replacement& m_out;
    Placement m_layout;
    std::vector<std::uint32_t> m_frame;
};

}
