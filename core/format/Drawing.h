// The drawing vocabulary that records carry: colours, and the ordinals of
// the pen modes, pen styles and brush styles.
#pragma once

#include <cstdint>

namespace kritz {

using TColor = std::uint32_t;  // 0x00BBGGRR, handed to the surface unchanged
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}

// The sixteen mix modes: P is the colour drawn, S the colour on the screen.
enum class TPenMode : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor,
};
enum class TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// bsHorizontal to bsDiagCross are the six hatch patterns.
enum class TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross,
};

// Values from a file at or above these have no meaning.
inline constexpr std::uint8_t PenModeCount = 16;
inline constexpr std::uint8_t PenStyleCount = 7;
inline constexpr std::uint8_t BrushStyleCount = 8;

// The side, in pixels, of the square a recolour record recolours, at the
// drawing's recorded size.
inline constexpr std::int32_t RecolorSide = 11;

}
