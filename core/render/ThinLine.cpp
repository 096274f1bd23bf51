/*
 * Finds the pixels of a 1-pixel line with closed formulas instead of a walk. The constructor
 * reduces the line to major and minor lengths with their signs. MinorOffset and ErrorAt give any
 * step's rounding state directly, and StepsInside inverts the same formula to find the run of
 * steps inside a clip box. Int128 keeps products of 64-bit coordinates from overflowing.
 */
#include "ThinLine.h"
#include "Int128.h"

#include <cstdlib>

namespace kritz::render {

ThinLine::ThinLine(Point from, Point to)
    : m_from(from)
{
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
    // The >= makes an exact diagonal x-major, and a zero-length line x-major with no steps.
    m_xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = m_xMajor ? dx : dy;
    const std::int64_t minor = m_xMajor ? dy : dx;
    m_majorLength = std::llabs(major);
    m_minorLength = std::llabs(minor);
    m_majorSign = major < 0 ? -1 : 1;
    m_minorSign = minor < 0 ? -1 : 1;
    // Halves go to the smaller coordinate: toward the start when the minor
    // coordinate grows, away from it when it shrinks.
    m_tie = m_minorSign > 0 ? 1 : 0;
}

std::int64_t ThinLine::MinorOffset(std::int64_t i) const
{
    if (m_minorLength == 0)
        return 0;
    // For example, with major 4 and minor 1 rising (tie 1), step 2 gives (8 + 4 - 1) / 8 = 1 and
    // step 1 gives (2 + 4 - 1) / 8 = 0. The exact half at step 2 of a 4-by-2 line, (8 + 4 - 1) / 8
    // = 1 with minor 2 and i = 2, gives (8 + 4 - 1) / 8 = 1, the smaller of 0.5 and 1.5.
    const Int128 numerator = Int128{2} * m_minorLength * i + m_majorLength - m_tie;
    return static_cast<std::int64_t>(FloorDiv(numerator, Int128{2} * m_majorLength));
}

std::int64_t ThinLine::ErrorAt(std::int64_t i) const
{
    const Int128 numerator = Int128{2} * m_minorLength * i + m_majorLength - m_tie;
    // Only reached from ForEachInside after StepsInside found steps, so the major length here is
    // never zero.
    return static_cast<std::int64_t>(numerator - FloorDiv(numerator, Int128{2} * m_majorLength) * 2 * m_majorLength);
}

Point ThinLine::At(std::int64_t i) const
{
    const std::int64_t major = m_majorSign * i;
    const std::int64_t along = m_minorSign * MinorOffset(i);
    return m_xMajor ? Point{m_from.x + major, m_from.y + along} : Point{m_from.x + along, m_from.y + major};
}

ThinLine::StepRange ThinLine::StepsInside(const Box& clip) const
{
    // A zero-length line has no steps, because its last pixel is never drawn.
    if (m_majorLength == 0 || clip.IsEmpty())
        return {};
    const std::int64_t majorStart = m_xMajor ? m_from.x : m_from.y;
    const std::int64_t minorStart = m_xMajor ? m_from.y : m_from.x;
    const std::int64_t majorLo = m_xMajor ? clip.left : clip.top;
    const std::int64_t majorHi = (m_xMajor ? clip.right : clip.bottom) - 1;
    const std::int64_t minorLo = m_xMajor ? clip.top : clip.left;
    const std::int64_t minorHi = (m_xMajor ? clip.bottom : clip.right) - 1;

    // Steps whose major coordinate is inside.
    Int128 first = 0;
    Int128 last = m_majorLength - 1;
    if (m_majorSign > 0) {
        first = std::max<Int128>(first, Int128{majorLo} - majorStart);
        last = std::min<Int128>(last, Int128{majorHi} - majorStart);
    } else {
        first = std::max<Int128>(first, Int128{majorStart} - majorHi);
        last = std::min<Int128>(last, Int128{majorStart} - majorLo);
    }
    // The minor offset k must lie in [kLo, kHi]; it never decreases with i.
    const Int128 kLo = m_minorSign > 0 ? Int128{minorLo} - minorStart : Int128{minorStart} - minorHi;
    const Int128 kHi = m_minorSign > 0 ? Int128{minorHi} - minorStart : Int128{minorStart} - minorLo;
    // A line with no minor movement keeps the start's minor coordinate on every step, so it lies
    // wholly inside or wholly outside the clip's minor range.
    if (m_minorLength == 0) {
        if (kLo > 0 || kHi < 0)
            return {};
    } else {
        // k(i) >= kLo  <=>  2 * minor * i + major - tie >= 2 * major * kLo
        // k(i) <= kHi  <=>  2 * minor * i + major - tie <  2 * major * (kHi + 1)
        const Int128 twiceMinor = Int128{2} * m_minorLength;
        const Int128 twiceMajor = Int128{2} * m_majorLength;
        // These are the inequalities above, solved for i. The - 1 before the floor turns the
        // strict < into <=.
        first = std::max(first, CeilDiv(twiceMajor * kLo - m_majorLength + m_tie, twiceMinor));
        last = std::min(last, FloorDiv(twiceMajor * (kHi + 1) - m_majorLength + m_tie - 1, twiceMinor));
    }
    if (first > last)
        return {};
    // The range is half-open, so last + 1 is the end.
    return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last + 1)};
}

}
