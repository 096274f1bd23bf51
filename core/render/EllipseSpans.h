// The rows of a filled ellipse inscribed in a box of whole pixels, apart
// from any image. Each row is computed on its own, so a huge ellipse costs
// only the rows that are drawn.
#pragma once

#include "Geometry.h"
#include "Int128.h"

#include <array>
#include <cstdint>
#include <utility>

namespace kritz::render {

class EllipseSpans {
public:
    // An ellipse through the centres of the outermost pixels of a box
    // `width` x `height` pixels large (both at least 1).
    EllipseSpans(std::int64_t width, std::int64_t height);

    std::int64_t Width() const { return m_width; }
    std::int64_t Height() const { return m_height; }
    // The pixels of row r (0 <= r < Height()), from the box's left edge.
    Span Row(std::int64_t r) const;

private:
    Span ComputeRow(std::int64_t r) const;
    // The walk's error polynomial and its tests at i columns in and j rows
    // out (see the .cpp).
    Int128 Q(std::int64_t i, std::int64_t j) const;
    bool StepsOut(std::int64_t i, std::int64_t j) const;
    bool KeepsColumn(std::int64_t i, std::int64_t j) const;
    template <class Test>
    std::int64_t FirstHolding(std::int64_t j, const Test& test, double guess) const;
    double Root(double c1, double c0) const;
    // How many columns in the walk is when it enters row j out from the
    // middle.
    std::int64_t Entry(std::int64_t j) const;

    std::int64_t m_width;
    std::int64_t m_height;
    std::int64_t m_a;
    std::int64_t m_b;
    // The walk's error terms reach about 2^126 for a box 2^32 pixels large.
    Int128 m_a2;
    Int128 m_b2;
    // The right-hand side of the test for keeping the column, the same on
    // every row.
    Int128 m_keepLimit;
    // The most columns the walk steps in before it passes the middle.
    std::int64_t m_lastColumn;
    // Shapes ask for each row with its neighbours, so a row comes up to
    // three times in a row: the last answers are kept.
    mutable std::array<std::pair<std::int64_t, Span>, 4> m_recent{{{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}};
    mutable std::size_t m_nextRecent = 0;
};

}
