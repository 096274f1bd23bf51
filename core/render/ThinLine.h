// The pixels of a 1-pixel line as GDI chooses them, apart from any image.
//
// One pixel per step along the major axis, the first pixel drawn and the
// last one not. The minor coordinate is the one nearest the true line; on an
// exact half it is the smaller one (the upper row, the left column) in every
// direction. Any step's pixel is known without walking to it, so a line is
// clipped by arithmetic and costs only its visible pixels.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace kritz::render {

class ThinLine {
public:
    ThinLine(Point from, Point to);

    // Pixels the line draws: the major distance between its ends.
    std::int64_t Steps() const { return m_majorLength; }
    // The pixel of step i, for 0 <= i < Steps().
    Point At(std::int64_t i) const;

    // The steps [first, last) whose pixels lie inside `clip`; the pixels of
    // a straight line inside a box are consecutive steps.
    struct StepRange {
        std::int64_t first = 0;
        std::int64_t last = 0;
    };
    StepRange StepsInside(const Box& clip) const;

    // Calls plot(x, y, step) for each pixel inside `clip`, in step order.
    template <class Plot>
    void ForEachInside(const Box& clip, Plot&& plot) const;

private:
    std::int64_t MinorOffset(std::int64_t i) const;
    // (2 * minor * i + major - tie) mod (2 * major): how far step i is past
    // its minor coordinate.
    std::int64_t ErrorAt(std::int64_t i) const;

    Point m_from;
    bool m_xMajor;
    std::int64_t m_majorLength;  // |major delta|
    std::int64_t m_minorLength;  // |minor delta|
    std::int64_t m_majorSign;
    std::int64_t m_minorSign;
    std::int64_t m_tie;  // 1 when exact halves round toward the start
};

template <class Plot>
void ThinLine::ForEachInside(const Box& clip, Plot&& plot) const
{
    const StepRange range = StepsInside(clip);
    if (range.first >= range.last)
        return;
    // err runs over [0, 2 * major): the minor coordinate steps when it wraps.
    const std::int64_t twiceMajor = 2 * m_majorLength;
    const std::int64_t twiceMinor = 2 * m_minorLength;
    std::int64_t minor = MinorOffset(range.first);
    std::int64_t err = ErrorAt(range.first);
    for (std::int64_t i = range.first; i < range.last; ++i) {
        const std::int64_t major = m_majorSign * i;
        const std::int64_t along = m_minorSign * minor;
        if (m_xMajor)
            plot(m_from.x + major, m_from.y + along, i);
        else
            plot(m_from.x + along, m_from.y + major, i);
        err += twiceMinor;
        if (err >= twiceMajor) {
            err -= twiceMajor;
            ++minor;
        }
    }
}

}
