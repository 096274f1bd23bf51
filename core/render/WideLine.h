// The rows of a line drawn with a pen wider than one pixel, apart from any
// image: round ends and a straight body, as GDI draws the wide pens that
// CreatePen makes. A zero-length line is the round end alone: a dot.
#pragma once

#include "EllipseSpans.h"
#include "Geometry.h"

#include <cstdint>

namespace kritz::render {

class WideLine {
public:
    WideLine(Point from, Point to, std::int64_t width);

    // Rows [Top(), Bottom()) may hold pixels.
    std::int64_t Top() const { return m_top; }
    std::int64_t Bottom() const { return m_bottom; }
    Span Row(std::int64_t y) const;

private:
    // The round end at p: the ellipse of the pen's width inscribed in the
    // box that starts width / 2 above and left of p.
    Span DotRow(Point p, std::int64_t y) const;
    Span BodyRow(std::int64_t y) const;

    Point m_from;
    Point m_to;
    std::int64_t m_width;
    EllipseSpans m_dot;
    // The body: the segment moved to either side by half the width; pixel
    // centres of an odd pen lie on whole coordinates, of an even pen half a
    // pixel up and left, as its dots do.
    double m_corner[4][2] = {};
    std::int64_t m_top;
    std::int64_t m_bottom;
};

}
