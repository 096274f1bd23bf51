#include "WideLine.h"
#include "Int128.h"

#include <algorithm>
#include <cmath>

namespace kritz::render {

namespace {

// The largest whole number whose square is at most v.
std::int64_t FloorSqrt(Uint128 v)
{
    auto root = static_cast<Uint128>(std::sqrt(static_cast<double>(v)));
    while (root * root > v)
        --root;
    while ((root + 1) * (root + 1) <= v)
        ++root;
    return static_cast<std::int64_t>(root);
}

// The two whole offsets of the body along one axis, for a normal component
// of size width * along / (2 * length): the near one is the component
// rounded to the nearest pixel, halves away from zero; the far one lies on
// the other side, one pixel beyond the component's whole part. Exact in
// integers, as a tie (a 3-4-5 line, say) decides a pixel.
struct Offsets {
    std::int64_t near = 0;
    std::int64_t far = 0;
};
Offsets SlantedOffsets(std::int64_t width, std::int64_t along, std::int64_t sign, Uint128 lengthSquared)
{
    // floor(2|c|) of the component c; halving it gives floor(|c|), and
    // halving it plus one the nearest whole number, halves up.
    const Uint128 scaled = Uint128(width) * Uint128(width) * Uint128(along) * Uint128(along);
    const std::int64_t twice = FloorSqrt(scaled / lengthSquared);
    return {sign * ((twice + 1) / 2), -sign * (twice / 2 + 1)};
}

}

// The body is the parallelogram from the start to the end point, moved by
// two whole offsets across the line, which runs downwards (or rightwards
// when level). A level or upright body is the pen's width across, the
// extra row or column of an even width above or left, as with the dots; a
// slanted one takes its offsets from the normal of half the width, each
// axis on its own (SlantedOffsets).
WideLine::WideLine(Point from, Point to, std::int64_t width)
    : m_from(from)
    , m_to(to)
    , m_width(width)
    , m_dot(width, width)
{
    const std::int64_t half = width / 2;
    m_top = std::min(from.y, to.y) - half;
    m_bottom = std::max(from.y, to.y) - half + width;
    if (from == to)
        return;
    const bool reversed = to.y < from.y || (to.y == from.y && to.x < from.x);
    const Point start = reversed ? to : from;
    const Point end = reversed ? from : to;
    const std::int64_t dx = end.x - start.x;
    const std::int64_t dy = end.y - start.y;
    Point near{};
    Point far{};
    if (dy == 0) {
        near.y = width - half;
        far.y = -half;
    } else if (dx == 0) {
        near.x = -half;
        far.x = width - half;
    } else {
        // The normal (-dy, dx) / length: leftwards, as the line runs down.
        const Uint128 lengthSquared = Uint128(Int128(dx) * dx) + Uint128(Int128(dy) * dy);
        const Offsets x = SlantedOffsets(width, dy, -1, lengthSquared);
        const Offsets y = SlantedOffsets(width, dx < 0 ? -dx : dx, dx < 0 ? -1 : 1, lengthSquared);
        near = {x.near, y.near};
        far = {x.far, y.far};
    }
    m_corner = {Point{start.x + near.x, start.y + near.y}, Point{end.x + near.x, end.y + near.y},
                Point{end.x + far.x, end.y + far.y}, Point{start.x + far.x, start.y + far.y}};
    m_hasBody = true;
    for (const Point& c : m_corner) {
        m_top = std::min(m_top, c.y);
        m_bottom = std::max(m_bottom, c.y);
    }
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

// Pixel centres on row y inside the body, filled as GDI fills polygons:
// each edge holds its upper end and not its lower one, and a span holds its
// left end and not its right one.
Span WideLine::BodyRow(std::int64_t y) const
{
    if (!m_hasBody)
        return {};
    std::int64_t left = 0;
    std::int64_t right = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < m_corner.size(); ++i) {
        Point a = m_corner[i];
        Point b = m_corner[(i + 1) % m_corner.size()];
        if (a.y > b.y)
            std::swap(a, b);
        if (y < a.y || y >= b.y)
            continue;
        // x = a.x + (y - a.y)(b.x - a.x) / (b.y - a.y), rounded up.
        const auto x = static_cast<std::int64_t>(
            CeilDiv(Int128(a.x) * (b.y - a.y) + Int128(y - a.y) * (b.x - a.x), Int128(b.y - a.y)));
        left = crossings == 0 ? x : std::min(left, x);
        right = crossings == 0 ? x : std::max(right, x);
        ++crossings;
    }
    if (crossings < 2)
        return {};
    return {left, right};
}

WideLine::Spans WideLine::Row(std::int64_t y) const
{
    std::array<Span, 3> parts{DotRow(m_from, y), DotRow(m_to, y), BodyRow(y)};
    std::sort(parts.begin(), parts.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    Spans row;
    for (const Span& s : parts) {
        if (s.IsEmpty())
            continue;
        Span& last = row.span[static_cast<std::size_t>(row.count > 0 ? row.count - 1 : 0)];
        if (row.count > 0 && s.left <= last.right) {
            last.right = std::max(last.right, s.right);
            continue;
        }
        row.span[static_cast<std::size_t>(row.count++)] = s;
    }
    return row;
}

}
