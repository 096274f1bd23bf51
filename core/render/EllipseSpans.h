// The rows of a filled ellipse inscribed in a box of whole pixels, apart
// from any image. Each row is computed on its own, so a huge ellipse costs
// only the rows that are drawn.
#pragma once

#include "Geometry.h"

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
    // In doubled units, measured from the centre (see Row).
    Span ComputeRow(std::int64_t r) const;
    std::int64_t RowReach(std::int64_t Y) const;
    std::int64_t ColumnReach(std::int64_t Y) const;
    std::int64_t NearestRow(std::int64_t X) const;

    std::int64_t m_width;
    std::int64_t m_height;
    std::int64_t m_A;
    std::int64_t m_B;
    // The first row, going out from the centre, whose nearest column is the
    // middle one; the rows beyond it stay empty.
    std::int64_t m_lastY;
    // The last row the two middle columns of an even width reach beyond
    // m_lastY; m_lastY itself where they reach none.
    std::int64_t m_lastTipY;
    // Where the walk turns from steep to flat: its last steep row (-1 when
    // none) and its first flat column.
    std::int64_t m_lastSteepY = -1;
    std::int64_t m_firstFlatX = -1;
    // Shapes ask for each row with its neighbours, so a row comes up to
    // three times in a row: the last answers are kept.
    mutable std::array<std::pair<std::int64_t, Span>, 4> m_recent{{{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}};
    mutable std::size_t m_nextRecent = 0;
};

}
