// The sixteen mix modes on whole 32-bit pixel words, as GDI applies them to a
// 32-bit DIB section: the colour drawn has a zero top byte, the screen's word
// is taken as it is, so modes that invert also invert its top byte.
#pragma once

#include "Drawing.h"

#include <algorithm>
#include <cstdint>
#include <span>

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

// One mode over a run of pixels: the mode is chosen once, outside the loop.
template <TPenMode Mode>
void MixRun(std::uint32_t pen, std::span<std::uint32_t> pixels)
{
    if constexpr (Mode == TPenMode::pmCopy) {
        std::fill(pixels.begin(), pixels.end(), pen);
    } else {
        for (std::uint32_t& p : pixels)
            p = Mix(Mode, pen, p);
    }
}

inline void MixRun(TPenMode mode, std::uint32_t pen, std::span<std::uint32_t> pixels)
{
    using enum TPenMode;
    switch (mode) {
    case pmBlack: return MixRun<pmBlack>(pen, pixels);
    case pmWhite: return MixRun<pmWhite>(pen, pixels);
    case pmNop: return;
    case pmNot: return MixRun<pmNot>(pen, pixels);
    case pmCopy: return MixRun<pmCopy>(pen, pixels);
    case pmNotCopy: return MixRun<pmNotCopy>(pen, pixels);
    case pmMergePenNot: return MixRun<pmMergePenNot>(pen, pixels);
    case pmMaskPenNot: return MixRun<pmMaskPenNot>(pen, pixels);
    case pmMergeNotPen: return MixRun<pmMergeNotPen>(pen, pixels);
    case pmMaskNotPen: return MixRun<pmMaskNotPen>(pen, pixels);
    case pmMerge: return MixRun<pmMerge>(pen, pixels);
    case pmNotMerge: return MixRun<pmNotMerge>(pen, pixels);
    case pmMask: return MixRun<pmMask>(pen, pixels);
    case pmNotMask: return MixRun<pmNotMask>(pen, pixels);
    case pmXor: return MixRun<pmXor>(pen, pixels);
    case pmNotXor: return MixRun<pmNotXor>(pen, pixels);
    }
}

}
