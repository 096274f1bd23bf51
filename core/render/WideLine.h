// The rows of a line drawn with a pen wider than one pixel, apart from any
// image, as GDI draws the wide pens that CreatePen makes: a round dot at
// each end and a body between them. A zero-length line is the dot alone.
#pragma once

#include "EllipseSpans.h"
#include "Geometry.h"

#include <array>
#include <cstdint>

namespace kritz::render {

class WideLine {
public:
    // The pixels of one row: up to three disjoint spans, left to right, as
    // the dots can stand apart from the body.
    struct Spans {
        std::array<Span, 3> span{};
        int count = 0;
    };

    WideLine(Point from, Point to, std::int64_t width);

    // Rows [Top(), Bottom()) may hold pixels.
    std::int64_t Top() const { return m_top; }
    std::int64_t Bottom() const { return m_bottom; }
    Spans Row(std::int64_t y) const;

private:
    // The dot at p: the ellipse of the pen's width inscribed in the box that
    // starts width / 2 above and left of p.
    Span DotRow(Point p, std::int64_t y) const;
    Span BodyRow(std::int64_t y) const;

    Point m_from;
    Point m_to;
    std::int64_t m_width;
    EllipseSpans m_dot;
    bool m_hasBody = false;
    // The body's corners, whole pixels, in order around it.
    std::array<Point, 4> m_corner{};
    std::int64_t m_top;
    std::int64_t m_bottom;
};

}
