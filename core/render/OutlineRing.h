// The 1-pixel ring of an outlined ellipse or rounded rectangle in the order
// GDI's pen walks it, apart from any image, so that a dash pattern runs along
// it as GDI's does: from the rightmost pixel of a middle row, counterclockwise
// on the screen (up the right side first), each pixel one step. An ellipse's
// middle row is (height - 1) / 2; a rounded rectangle's is that of its corner
// ellipse, measured on GDI with every dash style.
#pragma once

#include "Geometry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kritz::render {

// Shape: a convex shape given row by row from its box's top-left corner,
// with Width(), Height() and Row(r), the span of row r.
template <class Shape>
class OutlineRing {
public:
    // Work and memory grow with the shape's height; each row of the shape
    // is read once.
    OutlineRing(const Shape& shape, std::int64_t middle)
        : m_shape(shape)
        , m_middle(middle)
    {
        const auto height = static_cast<std::size_t>(shape.Height());
        m_rows.reserve(height);
        for (std::int64_t r = 0; r < shape.Height(); ++r)
            m_rows.push_back(RingOf(r));
        m_rightAbove.assign(height + 1, 0);
        m_leftAbove.assign(height + 1, 0);
        m_leftBelow.assign(height + 1, 0);
        m_rightBelow.assign(height + 1, 0);
        for (std::int64_t r = m_middle; r >= 0; --r)
            m_rightAbove[Index(r)] = m_rightAbove[Index(r + 1)] + RightCount(r);
        for (std::int64_t r = 0; r <= m_middle; ++r)
            m_leftAbove[Index(r + 1)] = m_leftAbove[Index(r)] + LeftCount(r);
        for (std::int64_t r = m_middle + 1; r < shape.Height(); ++r)
            m_leftBelow[Index(r + 1)] = m_leftBelow[Index(r)] + LeftCount(r);
        for (std::int64_t r = shape.Height() - 1; r > m_middle; --r)
            m_rightBelow[Index(r - 1)] = m_rightBelow[Index(r)] + RightCount(r);
    }

    // The ring's pixels on row r, from the box's left edge: the span the
    // ring covers left of the inside and the one right of it (the first
    // covers the whole row where there is no inside).
    struct RowRing {
        Span left;
        Span right;
    };
    RowRing Row(std::int64_t r) const { return m_rows[Index(r)]; }

    // The step at which the walk reaches pixel x of row r, a ring pixel: up
    // the right half row by row, each row right to left; then across the
    // top and down the left half, each row right to left; then on down the
    // left half below the middle, each row left to right; and up the right
    // half, each row left to right.
    std::int64_t Step(std::int64_t r, std::int64_t x) const
    {
        const std::int64_t half = m_shape.Width() / 2;
        const bool right = x >= half;
        if (r <= m_middle && right)
            return m_rightAbove[Index(r + 1)] + CountIn(r, {x + 1, m_shape.Width()});
        if (r <= m_middle)
            return m_rightAbove[0] + m_leftAbove[Index(r)] + CountIn(r, {x + 1, half});
        if (!right)
            return m_rightAbove[0] + m_leftAbove[Index(m_middle + 1)] + m_leftBelow[Index(r)] + CountIn(r, {0, x});
        return m_rightAbove[0] + m_leftAbove[Index(m_middle + 1)] + m_leftBelow[Index(m_shape.Height())] +
               m_rightBelow[Index(r)] + CountIn(r, {half, x});
    }

private:
    // A row as an index into the tables: size_t is 32 bits wide on some
    // targets.
    static std::size_t Index(std::int64_t r) { return static_cast<std::size_t>(r); }

    // A pixel is inside when its four neighbours belong to the shape.
    RowRing RingOf(std::int64_t r) const
    {
        const Span row = m_shape.Row(r);
        const Span above = r > 0 ? m_shape.Row(r - 1) : Span{};
        const Span below = r + 1 < m_shape.Height() ? m_shape.Row(r + 1) : Span{};
        const Span inside{std::max({row.left + 1, above.left, below.left}),
                          std::min({row.right - 1, above.right, below.right})};
        if (inside.IsEmpty())
            return {row, {}};
        return {{row.left, inside.left}, {inside.right, row.right}};
    }

    std::int64_t CountIn(std::int64_t r, Span part) const
    {
        const RowRing ring = Row(r);
        std::int64_t count = 0;
        for (const Span s : {ring.left, ring.right})
            count += std::max<std::int64_t>(0, std::min(s.right, part.right) - std::max(s.left, part.left));
        return count;
    }
    // How many ring pixels of row r lie in the right half (2x >= width - 1),
    // which starts at the middle column or the right one of the two middle
    // columns, and in the left half.
    std::int64_t RightCount(std::int64_t r) const { return CountIn(r, {m_shape.Width() / 2, m_shape.Width()}); }
    std::int64_t LeftCount(std::int64_t r) const { return CountIn(r, {0, m_shape.Width() / 2}); }

    const Shape& m_shape;
    std::int64_t m_middle;
    std::vector<RowRing> m_rows;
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
