// The sixteen mix modes on whole 32-bit pixel words, as GDI applies them to a
// 32-bit DIB section: the colour drawn has a zero top byte, the screen's word
// is taken as it is, so modes that invert also invert its top byte.
#pragma once

#include "Drawing.h"

#include <cstdint>

namespace kritz::render {

constexpr std::uint32_t Mix(TPenMode mode, std::uint32_t pen, std::uint32_t screen)
{
    using enum TPenMode;
    switch (mode) {
    case pmBlack: return 0;
    case pmWhite: return 0xFFFFFFFFu;
    case pmNop: return screen;
    case pmNot: return ~screen;
    case pmCopy: return pen;
    case pmNotCopy: return ~pen;
    case pmMergePenNot: return pen | ~screen;
    case pmMaskPenNot: return pen & ~screen;
    case pmMergeNotPen: return ~pen | screen;
    case pmMaskNotPen: return ~pen & screen;
    case pmMerge: return pen | screen;
    case pmNotMerge: return ~(pen | screen);
    case pmMask: return pen & screen;
    case pmNotMask: return ~(pen & screen);
    case pmXor: return pen ^ screen;
    case pmNotXor: return ~(pen ^ screen);
    }
    return screen;
}

}
