#include "WideLine.h"

#include <algorithm>
#include <cmath>

namespace kritz::render {

WideLine::WideLine(Point from, Point to, std::int64_t width)
    : m_from(from)
    , m_to(to)
    , m_width(width)
    , m_dot(width, width)
{
    const std::int64_t half = width / 2;
    m_top = std::min(from.y, to.y) - half;
    m_bottom = std::max(from.y, to.y) - half + width;
    const double shift = width % 2 == 0 ? -0.5 : 0.0;
    const double dx = static_cast<double>(to.x - from.x);
    const double dy = static_cast<double>(to.y - from.y);
    const double length = std::hypot(dx, dy);
    const double nx = length > 0 ? -dy / length * static_cast<double>(width) / 2 : 0;
    const double ny = length > 0 ? dx / length * static_cast<double>(width) / 2 : 0;
    const double ends[2][2] = {{static_cast<double>(from.x) + shift, static_cast<double>(from.y) + shift},
                               {static_cast<double>(to.x) + shift, static_cast<double>(to.y) + shift}};
    m_corner[0][0] = ends[0][0] + nx;
    m_corner[0][1] = ends[0][1] + ny;
    m_corner[1][0] = ends[1][0] + nx;
    m_corner[1][1] = ends[1][1] + ny;
    m_corner[2][0] = ends[1][0] - nx;
    m_corner[2][1] = ends[1][1] - ny;
    m_corner[3][0] = ends[0][0] - nx;
    m_corner[3][1] = ends[0][1] - ny;
}

Span WideLine::DotRow(Point p, std::int64_t y) const
{
    const std::int64_t half = m_width / 2;
    const std::int64_t r = y - (p.y - half);
    if (r < 0 || r >= m_width)
        return {};
    const Span s = m_dot.Row(r);
    return {s.left + p.x - half, s.right + p.x - half};
}

// Pixel centres on row y inside the body's quadrilateral.
Span WideLine::BodyRow(std::int64_t y) const
{
    const double fy = static_cast<double>(y);
    double lo = INFINITY;
    double hi = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const double* a = m_corner[i];
        const double* b = m_corner[(i + 1) % 4];
        if ((fy < a[1] && fy < b[1]) || (fy > a[1] && fy > b[1]))
            continue;
        if (a[1] == b[1]) {
            lo = std::min({lo, a[0], b[0]});
            hi = std::max({hi, a[0], b[0]});
            continue;
        }
        const double x = a[0] + (fy - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    if (lo > hi)
        return {};
    return {static_cast<std::int64_t>(std::ceil(lo)), static_cast<std::int64_t>(std::floor(hi)) + 1};
}

Span WideLine::Row(std::int64_t y) const
{
    Span row{};
    for (const Span s : {DotRow(m_from, y), DotRow(m_to, y), BodyRow(y)}) {
        if (s.IsEmpty())
            continue;
        row = row.IsEmpty() ? s : Span{std::min(row.left, s.left), std::max(row.right, s.right)};
    }
    return row;
}

}
