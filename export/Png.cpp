/*
 * Encodes 0x00BBGGRR pixels as PNG bytes in memory with stb_image_write, and writes one picture.
 * PngPicture pastes each frame it is given into a white frame, then encodes and writes it only on
 * Finish.
 */
#include "Png.h"

#include "RecordIo.h"

#include <new>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kritz::exports {

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint32_t> pixels)
{
    // stb takes packed 3-byte RGB, so the low byte becomes red and the top byte is dropped.
    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i]);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i] >> 16);
    }
    std::vector<std::uint8_t> png;
    // stb hands over the encoded file in pieces, which are appended here in order.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    // The encoder fails only when it cannot allocate.
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3))
        throw std::bad_alloc();
    return png;
}

PngPicture::PngPicture(Replacement& out, const Placement& layout)
    : m_out(out)
    , m_layout(layout)
    , m_frame(static_cast<std::size_t>(layout.frame.width) * layout.frame.height, 0xFFFFFF)
{
}

// Frames accumulate: each paste copies only the changed box, so Finish encodes the sum of every
// frame added.
void PngPicture::Add(const CanvasFrame& canvas) { PasteCanvas(m_frame, m_layout, canvas); }

void PngPicture::Finish()
{
    const std::vector<std::uint8_t> png = EncodePng(m_layout.frame.width, m_layout.frame.height, m_frame);
    m_out.Write(png);
}

}
