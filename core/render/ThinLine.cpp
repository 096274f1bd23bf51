#include "ThinLine.h"

#include <cstdlib>

namespace kritz::render {

namespace {

__extension__ using Wide = __int128;

// Floor and ceiling of a / b for b > 0.
Wide FloorDiv(Wide a, Wide b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
Wide CeilDiv(Wide a, Wide b) { return -FloorDiv(-a, b); }

}

ThinLine::ThinLine(Point from, Point to)
    : m_from(from)
{
    const std::int64_t dx = to.x - from.x;
    const std::int64_t dy = to.y - from.y;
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
    const Wide numerator = Wide{2} * m_minorLength * i + m_majorLength - m_tie;
    return static_cast<std::int64_t>(FloorDiv(numerator, Wide{2} * m_majorLength));
}

std::int64_t ThinLine::ErrorAt(std::int64_t i) const
{
    const Wide numerator = Wide{2} * m_minorLength * i + m_majorLength - m_tie;
    return static_cast<std::int64_t>(numerator - FloorDiv(numerator, Wide{2} * m_majorLength) * 2 * m_majorLength);
}

Point ThinLine::At(std::int64_t i) const
{
    const std::int64_t major = m_majorSign * i;
    const std::int64_t along = m_minorSign * MinorOffset(i);
    return m_xMajor ? Point{m_from.x + major, m_from.y + along} : Point{m_from.x + along, m_from.y + major};
}

ThinLine::StepRange ThinLine::StepsInside(const Box& clip) const
{
    if (m_majorLength == 0 || clip.IsEmpty())
        return {};
    const std::int64_t majorStart = m_xMajor ? m_from.x : m_from.y;
    const std::int64_t minorStart = m_xMajor ? m_from.y : m_from.x;
    const std::int64_t majorLo = m_xMajor ? clip.left : clip.top;
    const std::int64_t majorHi = (m_xMajor ? clip.right : clip.bottom) - 1;
    const std::int64_t minorLo = m_xMajor ? clip.top : clip.left;
    const std::int64_t minorHi = (m_xMajor ? clip.bottom : clip.right) - 1;

    // Steps whose major coordinate is inside.
    Wide first = 0;
    Wide last = m_majorLength - 1;
    if (m_majorSign > 0) {
        first = std::max<Wide>(first, Wide{majorLo} - majorStart);
        last = std::min<Wide>(last, Wide{majorHi} - majorStart);
    } else {
        first = std::max<Wide>(first, Wide{majorStart} - majorHi);
        last = std::min<Wide>(last, Wide{majorStart} - majorLo);
    }
    // The minor offset k must lie in [kLo, kHi]; it never decreases with i.
    const Wide kLo = m_minorSign > 0 ? Wide{minorLo} - minorStart : Wide{minorStart} - minorHi;
    const Wide kHi = m_minorSign > 0 ? Wide{minorHi} - minorStart : Wide{minorStart} - minorLo;
    if (m_minorLength == 0) {
        if (kLo > 0 || kHi < 0)
            return {};
    } else {
        // k(i) >= kLo  <=>  2 * minor * i + major - tie >= 2 * major * kLo
        // k(i) <= kHi  <=>  2 * minor * i + major - tie <  2 * major * (kHi + 1)
        const Wide twiceMinor = Wide{2} * m_minorLength;
        const Wide twiceMajor = Wide{2} * m_majorLength;
        first = std::max(first, CeilDiv(twiceMajor * kLo - m_majorLength + m_tie, twiceMinor));
        last = std::min(last, FloorDiv(twiceMajor * (kHi + 1) - m_majorLength + m_tie - 1, twiceMinor));
    }
    if (first > last)
        return {};
    return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last + 1)};
}

}
