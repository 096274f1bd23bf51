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
// with Width(), Height() and Row(r), the span of row r. Its rows are
// symmetric about the box's middle column and its middle row, and widen
// towards the middle row from either end, the empty rows of lost tips
// outermost; where they widen by two pixels or more per row they never
// follow a row of the same width, as a digital convex curve's nearest
// pixels do.
template <class Shape>
class OutlineRing {
public:
    // The ring on rows [first, last) of the shape (clipped to it), the rows
    // drawn: the work grows with those rows and only with the logarithm of
    // the shape's height, so that a huge shape costs what shows of it.
    OutlineRing(const Shape& shape, std::int64_t middle, std::int64_t first, std::int64_t last)
        : m_shape(shape)
        , m_middle(middle)
        , m_half(shape.Width() / 2)
        , m_first(std::clamp<std::int64_t>(first, 0, shape.Height()))
        , m_last(std::clamp<std::int64_t>(last, m_first, shape.Height()))
    {
        // A row and its mirror image across the middle of the box are the
        // same span: each is computed once.
        const std::int64_t height = shape.Height();
        m_spansFrom = std::max<std::int64_t>(m_first - 1, 0);
        const std::int64_t spansTo = std::min(m_last + 1, height);
        m_spans.reserve(static_cast<std::size_t>(spansTo - m_spansFrom));
        m_rows.reserve(static_cast<std::size_t>(m_last - m_first));
        for (std::int64_t r = m_spansFrom; r < spansTo; ++r) {
            const std::int64_t mirror = height - 1 - r;
            m_spans.push_back(mirror >= m_spansFrom && mirror < r ? m_spans[SpanIndex(mirror)] : shape.Row(r));
        }
        FindEnds();
        for (std::int64_t r = m_first; r < m_last; ++r) {
            const RowRing ring = RingOf(r);
            const Counts counts = CountsOf(ring);
            m_rows.push_back({ring, counts.right, counts.left});
        }
        const Counts above = Sum(0, m_middle + 1);
        const Counts below = Sum(m_middle + 1, m_shape.Height());
        // The walk goes up the right half above the middle, down the left
        // half, on down the left half below it and up the right half.
        const std::int64_t leftBelowStart = above.right + above.left;
        const std::int64_t rightBelowStart = leftBelowStart + below.left;
        m_length = rightBelowStart + below.right;
        Counts before = m_first <= m_middle ? Sum(0, m_first) : Sum(m_middle + 1, m_first);
        for (std::int64_t r = m_first; r < m_last; ++r) {
            if (r == m_middle + 1)
                before = {};
            RowSteps& row = m_rows[Index(r)];
            if (r <= m_middle) {
                row.rightStep = above.right - before.right - row.right;
                row.leftStep = above.right + before.left;
            } else {
                row.leftStep = leftBelowStart + before.left;
                row.rightStep = rightBelowStart + below.right - before.right - row.right;
            }
            before.right += row.right;
            before.left += row.left;
        }
    }

    // The ring's pixels on row r, from the box's left edge: the span the
    // ring covers left of the inside and the one right of it (the first
    // covers the whole row where there is no inside).
    struct RowRing {
        Span left;
        Span right;
    };
    RowRing Row(std::int64_t r) const { return m_rows[Index(r)].ring; }
    // How many steps the whole walk takes.
    std::int64_t Length() const { return m_length; }
    // The shape's span on row r, from the box's left edge.
    Span ShapeRow(std::int64_t r) const
    {
        if (r < 0 || r >= m_shape.Height())
            return {};
        const std::size_t at = SpanIndex(r);
        return r >= m_spansFrom && at < m_spans.size() ? m_spans[at] : m_shape.Row(r);
    }

    // The step at which the walk reaches pixel x of row r, a ring pixel: up
    // the right half row by row, each row right to left; then across the
    // top and down the left half, each row right to left; then on down the
    // left half below the middle, each row left to right; and up the right
    // half, each row left to right.
    std::int64_t Step(std::int64_t r, std::int64_t x) const
    {
        const RowSteps& row = m_rows[Index(r)];
        const bool right = x >= m_half;
        if (r <= m_middle && right)
            return row.rightStep + CountIn(row.ring, {x + 1, m_shape.Width()});
        if (r <= m_middle)
            return row.leftStep + CountIn(row.ring, {x + 1, m_half});
        if (!right)
            return row.leftStep + CountIn(row.ring, {0, x});
        return row.rightStep + CountIn(row.ring, {m_half, x});
    }

private:
    // Ring pixels in the right half (2x >= width - 1), which starts at the
    // middle column or the right one of the two middle columns, and in the
    // left half.
    struct Counts {
        std::int64_t right = 0;
        std::int64_t left = 0;
    };
    struct RowSteps {
        RowRing ring;
        std::int64_t right = 0;
        std::int64_t left = 0;
        // The step of the first pixel the walk takes in each half of the
        // row.
        std::int64_t rightStep = 0;
        std::int64_t leftStep = 0;
    };

    // A row of the window as an index into m_rows: size_t is 32 bits wide on
    // some targets.
    std::size_t Index(std::int64_t r) const { return static_cast<std::size_t>(r - m_first); }
    std::size_t SpanIndex(std::int64_t r) const { return static_cast<std::size_t>(r - m_spansFrom); }

    bool Empty(std::int64_t r) const { return ShapeRow(r).IsEmpty(); }
    std::int64_t LeftOf(std::int64_t r) const { return ShapeRow(r).left; }
    // An odd width's middle column is in the right half: a row of that one
    // pixel has no ring pixel in the left half.
    bool MiddleOnly(std::int64_t r) const { return 2 * LeftOf(r) + 1 == m_shape.Width(); }

    // The first row of a predicate that holds from some row of [from, to)
    // on; `to` when none.
    template <class Holds>
    static std::int64_t FirstHolding(std::int64_t from, std::int64_t to, const Holds& holds)
    {
        while (from < to) {
            const std::int64_t mid = from + (to - from) / 2;
            if (holds(mid))
                to = mid;
            else
                from = mid + 1;
        }
        return from;
    }

    // The drawn rows of the upper part, [m_top, m_middle], and of the lower
    // one, [m_middle + 1, m_bottom], and the rows of an odd width's middle
    // pixel alone at their tips: [m_top, m_topMiddleEnd) and
    // [m_bottomMiddleStart, m_bottom].
    void FindEnds()
    {
        const std::int64_t height = m_shape.Height();
        m_top = FirstHolding(0, m_middle + 1, [&](std::int64_t r) { return !Empty(r); });
        m_bottom = FirstHolding(m_middle + 1, height, [&](std::int64_t r) { return Empty(r); }) - 1;
        m_topMiddleEnd = FirstHolding(m_top, m_middle + 1, [&](std::int64_t r) { return !MiddleOnly(r); });
        m_bottomMiddleStart = FirstHolding(m_middle + 1, m_bottom + 1, [&](std::int64_t r) { return MiddleOnly(r); });
    }

    // A pixel is inside when its four neighbours belong to the shape.
    RowRing RingOf(std::int64_t r) const
    {
        const Span row = ShapeRow(r);
        const Span above = ShapeRow(r - 1);
        const Span below = ShapeRow(r + 1);
        const Span inside{std::max({row.left + 1, above.left, below.left}),
                          std::min({row.right - 1, above.right, below.right})};
        if (inside.IsEmpty())
            return {row, {}};
        return {{row.left, inside.left}, {inside.right, row.right}};
    }

    static std::int64_t CountIn(const RowRing& ring, Span part)
    {
        std::int64_t count = 0;
        for (const Span s : {ring.left, ring.right})
            count += std::max<std::int64_t>(0, std::min(s.right, part.right) - std::max(s.left, part.left));
        return count;
    }

    Counts CountsOf(const RowRing& ring) const
    {
        return {CountIn(ring, {m_half, m_shape.Width()}), CountIn(ring, {0, m_half})};
    }

    // The ring pixels on rows [a, b), all above the middle row or all below
    // it: the window's rows as counted, the others counted without visiting
    // each.
    Counts Sum(std::int64_t a, std::int64_t b) const
    {
        Counts sum = Outside(a, std::min(b, m_first));
        const Counts after = Outside(std::max(a, m_last), b);
        sum.right += after.right;
        sum.left += after.left;
        for (std::int64_t r = std::max(a, m_first); r < std::min(b, m_last); ++r) {
            sum.right += m_rows[Index(r)].right;
            sum.left += m_rows[Index(r)].left;
        }
        return sum;
    }

    // Between the tips and the middle row a row's ring reaches from its end
    // to the end of its wider or equal neighbour nearer the tip, at least
    // one pixel: max(1, step) in each half, the step being how much further
    // out it reaches. The tip rows and the middle row, whose neighbours
    // differ, are counted as they are.
    Counts Outside(std::int64_t a, std::int64_t b) const
    {
        if (a >= b)
            return {};
        Counts sum;
        const auto add = [&](std::int64_t r) {
            if (r < a || r >= b)
                return;
            const Counts c = CountsOf(RingOf(r));
            sum.right += c.right;
            sum.left += c.left;
        };
        const auto within = [&](std::int64_t from, std::int64_t to) {
            return std::max<std::int64_t>(0, std::min(to, b) - std::max(from, a));
        };
        std::int64_t steps = 0;
        std::int64_t middleOnly = 0;
        if (b <= m_middle + 1) {
            if (m_top <= m_middle) {
                add(m_top);
                if (m_middle != m_top)
                    add(m_middle);
            }
            const std::int64_t from = std::max(a, m_top + 1), to = std::min(b, m_middle);
            steps = StepsOut(from, to, [&](std::int64_t i) { return LeftOf(i); });
            middleOnly = within(m_top + 1, std::min(m_topMiddleEnd, m_middle));
        } else {
            if (m_bottom > m_middle)
                add(m_bottom);
            const std::int64_t from = std::max(a, m_middle + 1), to = std::min(b, m_bottom);
            // Towards the middle row is upwards here: rows run backwards.
            steps = StepsOut(-(to - 1), -(from - 1), [&](std::int64_t i) { return LeftOf(-i); });
            middleOnly = within(std::max(m_bottomMiddleStart, m_middle + 1), m_bottom);
        }
        sum.right += steps;
        sum.left += steps - middleOnly;
        return sum;
    }

    // The sum of max(1, left(i - 1) - left(i)) over i in [from, to), left
    // not increasing: steps of two or more come before any step of 0, so
    // the steps before some row K are at least 1 and telescope, and those
    // from K on are at most 1 and count 1 each. A binary search finds such
    // a K; where a probe lands on a run of steps of 1, which fit either
    // side, it looks on to the run's end.
    template <class Left>
    static std::int64_t StepsOut(std::int64_t from, std::int64_t to, const Left& left)
    {
        if (from >= to)
            return 0;
        const auto step = [&](std::int64_t i) { return left(i - 1) - left(i); };
        // Some valid K lies in (lo, hi].
        std::int64_t lo = from - 1;
        std::int64_t hi = to;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            std::int64_t i = mid;
            while (i < hi && step(i) == 1)
                ++i;
            if (i < hi && step(i) >= 2)
                lo = i;
            else
                hi = mid;
        }
        return left(from - 1) - left(hi - 1) + (to - hi);
    }

    const Shape& m_shape;
    std::int64_t m_middle;
    std::int64_t m_half;
    std::int64_t m_first;
    std::int64_t m_last;
    // The shape's rows from m_spansFrom: the window's and one more each side.
    std::int64_t m_spansFrom = 0;
    std::vector<Span> m_spans;
    std::int64_t m_top = 0;
    std::int64_t m_bottom = 0;
    std::int64_t m_topMiddleEnd = 0;
    std::int64_t m_bottomMiddleStart = 0;
    std::int64_t m_length = 0;
    std::vector<RowSteps> m_rows;
};

}
