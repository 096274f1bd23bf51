// stb's PNG reader for the tests that read back krz's pictures: its whole
// implementation, private to the including file, with the warnings of a
// third-party header quiet.
#pragma once

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>
#include <vector>

namespace kritz::test {

// Pixels stb read as RGB bytes, as colour words 0x00BBGGRR, row by row.
inline std::vector<std::uint32_t> RgbWords(const stbi_uc* rgb, int width, int height)
{
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = rgb[3 * i] | rgb[3 * i + 1] << 8 | static_cast<std::uint32_t>(rgb[3 * i + 2]) << 16;
    return words;
}

}
