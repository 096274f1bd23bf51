// The 1-pixel ring of an outlined ellipse in the order GDI's pen walks it,
// apart from any image, so that a dash pattern runs along it as GDI's does:
// from the rightmost pixel of row (height - 1) / 2, counterclockwise on the
// screen (up the right side first), each pixel one step.
#pragma once

#include "EllipseSpans.h"
#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace kritz::render {

class EllipseRing {
public:
    // Work and memory grow with the ellipse's height.
    explicit EllipseRing(const EllipseSpans& ellipse);

    // The ring's pixels on row r, from the box's left edge: the span the
    // ring covers left of the inside and the one right of it (the first
    // covers the whole row where there is no inside).
    struct RowRing {
        Span left;
        Span right;
    };
    RowRing Row(std::int64_t r) const;
    // The step at which the walk reaches pixel x of row r, a ring pixel.
    std::int64_t Step(std::int64_t r, std::int64_t x) const;

private:
    // How many ring pixels of row r lie in the right half (2x >= width - 1)
    // and in the left half.
    std::int64_t RightCount(std::int64_t r) const;
    std::int64_t LeftCount(std::int64_t r) const;
    std::int64_t CountIn(std::int64_t r, Span part) const;

    const EllipseSpans& m_ellipse;
    std::int64_t m_middle;
    // m_rightAbove[r]: right-half ring pixels on rows r..m_middle;
    // m_leftAbove[r]: left-half ones on rows 0..r-1; m_leftBelow[r]:
    // left-half ones on rows m_middle+1..r-1; m_rightBelow[r]: right-half
    // ones on rows r+1..height-1.
    std::vector<std::int64_t> m_rightAbove;
    std::vector<std::int64_t> m_leftAbove;
    std::vector<std::int64_t> m_leftBelow;
    std::vector<std::int64_t> m_rightBelow;
};

}
