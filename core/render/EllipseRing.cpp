#include "EllipseRing.h"

#include <algorithm>

namespace kritz::render {

namespace {

// A row as an index into the tables: size_t is 32 bits wide on some targets.
std::size_t Index(std::int64_t r) { return static_cast<std::size_t>(r); }

}

EllipseRing::EllipseRing(const EllipseSpans& ellipse)
    : m_ellipse(ellipse)
    , m_middle((ellipse.Height() - 1) / 2)
{
    const auto height = static_cast<std::size_t>(ellipse.Height());
    m_rightAbove.assign(height + 1, 0);
    m_leftAbove.assign(height + 1, 0);
    m_leftBelow.assign(height + 1, 0);
    m_rightBelow.assign(height + 1, 0);
    for (std::int64_t r = m_middle; r >= 0; --r)
        m_rightAbove[Index(r)] = m_rightAbove[Index(r + 1)] + RightCount(r);
    for (std::int64_t r = 0; r <= m_middle; ++r)
        m_leftAbove[Index(r + 1)] = m_leftAbove[Index(r)] + LeftCount(r);
    for (std::int64_t r = m_middle + 1; r < ellipse.Height(); ++r)
        m_leftBelow[Index(r + 1)] = m_leftBelow[Index(r)] + LeftCount(r);
    for (std::int64_t r = ellipse.Height() - 1; r > m_middle; --r)
        m_rightBelow[Index(r - 1)] = m_rightBelow[Index(r)] + RightCount(r);
}

// A pixel is inside when its four neighbours belong to the shape.
EllipseRing::RowRing EllipseRing::Row(std::int64_t r) const
{
    const Span row = m_ellipse.Row(r);
    const Span above = r > 0 ? m_ellipse.Row(r - 1) : Span{};
    const Span below = r + 1 < m_ellipse.Height() ? m_ellipse.Row(r + 1) : Span{};
    const Span inside{std::max({row.left + 1, above.left, below.left}),
                      std::min({row.right - 1, above.right, below.right})};
    if (inside.IsEmpty())
        return {row, {}};
    return {{row.left, inside.left}, {inside.right, row.right}};
}

std::int64_t EllipseRing::CountIn(std::int64_t r, Span part) const
{
    const RowRing ring = Row(r);
    std::int64_t count = 0;
    for (const Span s : {ring.left, ring.right})
        count += std::max<std::int64_t>(0, std::min(s.right, part.right) - std::max(s.left, part.left));
    return count;
}

// The right half starts at the middle column, or the right one of the two
// middle columns.
std::int64_t EllipseRing::RightCount(std::int64_t r) const
{
    return CountIn(r, {m_ellipse.Width() / 2, m_ellipse.Width()});
}

std::int64_t EllipseRing::LeftCount(std::int64_t r) const { return CountIn(r, {0, m_ellipse.Width() / 2}); }

// Up the right half row by row, each row right to left; then across the top
// and down the left half, each row right to left; then on down the left half
// below the middle, each row left to right; and up the right half, each row
// left to right.
std::int64_t EllipseRing::Step(std::int64_t r, std::int64_t x) const
{
    const std::int64_t half = m_ellipse.Width() / 2;
    const bool right = x >= half;
    if (r <= m_middle && right)
        return m_rightAbove[Index(r + 1)] + CountIn(r, {x + 1, m_ellipse.Width()});
    if (r <= m_middle)
        return m_rightAbove[0] + m_leftAbove[Index(r)] + CountIn(r, {x + 1, half});
    if (!right)
        return m_rightAbove[0] + m_leftAbove[Index(m_middle + 1)] + m_leftBelow[Index(r)] + CountIn(r, {0, x});
    return m_rightAbove[0] + m_leftAbove[Index(m_middle + 1)] + m_leftBelow[Index(m_ellipse.Height())] + m_rightBelow[Index(r)] +
           CountIn(r, {half, x});
}

}
