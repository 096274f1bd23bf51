// The canvas's colour words in a window's pixels: every channel layout of a
// 32-bit TrueColor visual, either byte order, and the boxes sent.
#include "PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace kritz::xsaver {
namespace {

TEST(PixelFormat, PlacesEachChannelByItsMask)
{
    const struct {
        const char* visual;
        std::uint32_t red, green, blue;
        bool swap;
        std::uint32_t white, black, color;  // color: of 0x00336699 (red 0x99)
    } cases[] = {
        {"RGB, 8 bits", 0xFF0000, 0x00FF00, 0x0000FF, false, 0xFFFFFF, 0, 0x996633},
        {"BGR, 8 bits", 0x0000FF, 0x00FF00, 0xFF0000, false, 0xFFFFFF, 0, 0x336699},
        {"RGB, other byte order", 0xFF0000, 0x00FF00, 0x0000FF, true, 0xFFFFFF00, 0, 0x33669900},
        {"RGB, 10 bits", 0x3FF00000, 0x000FFC00, 0x000003FF, false, 0x3FFFFFFF, 0,
         0x266u << 20 | 0x199u << 10 | 0x0CDu},
    };
    for (const auto& c : cases) {
        const auto format = PixelFormat::For(c.red, c.green, c.blue, c.swap);
        ASSERT_TRUE(format) << c.visual;
        EXPECT_EQ((*format)(0xFFFFFF), c.white) << c.visual;
        EXPECT_EQ((*format)(0), c.black) << c.visual;
        EXPECT_EQ((*format)(0x336699), c.color) << c.visual;
        EXPECT_EQ((*format)(0xAB336699), c.color) << c.visual << ": the top byte is no colour";
    }
}

TEST(PixelFormat, RefusesMasksItCannotFill)
{
    const struct {
        std::uint32_t red, green, blue;
    } cases[] = {
        {0, 0x00FF00, 0x0000FF},           // no red
        {0xF0F000, 0x00000F, 0x0000F0},    // red in two runs
        {0xFFFF0000, 0x0001FF00, 0xFF},    // overlapping
        {0xFFFFF000, 0x00000F00, 0xFF},    // 20 bits of red
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PixelFormat::For(c.red, c.green, c.blue, false)) << std::hex << c.red;
}

TEST(PixelFormat, ConvertsABoxIntoRowsOfTheirOwnStride)
{
    const auto format = PixelFormat::For(0xFF0000, 0x00FF00, 0x0000FF, false);
    ASSERT_TRUE(format);
    // A 4 x 3 canvas whose pixels number themselves.
    std::vector<std::uint32_t> canvas(12);
    for (std::uint32_t i = 0; i < canvas.size(); ++i)
        canvas[i] = i;  // red = i
    std::vector<std::uint32_t> rows(2 * 5, 0xDEADBEEF);  // 2 rows, 5 words apart
    format->Convert(canvas, 4, {1, 1, 3, 3}, reinterpret_cast<char*>(rows.data()), 5 * 4);
    const std::vector<std::uint32_t> expected = {5u << 16, 6u << 16, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF,
                                                 9u << 16, 10u << 16, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
    EXPECT_EQ(rows, expected);
}

}
}
