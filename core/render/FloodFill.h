// The surface flood fill apart from any image: the 4-connected area of
// pixels that match, found row by row, so its work is bounded by the area.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace kritz::render {

// Calls span(y, Span) once for each row piece of the area around `seed`
// inside [0, width) x [0, height) whose pixels satisfy matches(x, y); nothing
// when the seed does not match. `seen` is scratch of width * height bytes,
// all zero on entry and on return.
template <class Matches, class Emit>
void ForEachFloodSpan(std::int64_t width, std::int64_t height, Point seed, std::vector<std::uint8_t>& seen,
                      const Matches& matches, const Emit& span);

template <class Matches, class Emit>
void ForEachFloodSpan(std::int64_t width, std::int64_t height, Point seed, std::vector<std::uint8_t>& seen,
                      const Matches& matches, const Emit& span)
{
    if (!Box{0, 0, width, height}.Contains(seed.x, seed.y) || !matches(seed.x, seed.y))
        return;
    struct Found {
        std::int64_t y;
        Span span;
    };
    std::vector<Found> found;
    std::vector<Point> pending{seed};
    auto mark = [&](std::int64_t x, std::int64_t y) -> std::uint8_t& {
        return seen[static_cast<std::size_t>(y * width + x)];
    };
    while (!pending.empty()) {
        const Point p = pending.back();
        pending.pop_back();
        if (mark(p.x, p.y))
            continue;
        std::int64_t left = p.x;
        std::int64_t right = p.x + 1;
        while (left > 0 && !mark(left - 1, p.y) && matches(left - 1, p.y))
            --left;
        while (right < width && !mark(right, p.y) && matches(right, p.y))
            ++right;
        for (std::int64_t x = left; x < right; ++x)
            mark(x, p.y) = 1;
        found.push_back({p.y, {left, right}});
        // One seed for each run of matching pixels above and below.
        for (const std::int64_t y : {p.y - 1, p.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            bool inRun = false;
            for (std::int64_t x = left; x < right; ++x) {
                const bool open = !mark(x, y) && matches(x, y);
                if (open && !inRun)
                    pending.push_back({x, y});
                inRun = open;
            }
        }
    }
    for (const Found& f : found) {
        for (std::int64_t x = f.span.left; x < f.span.right; ++x)
            mark(x, f.y) = 0;
    }
    for (const Found& f : found)
        span(f.y, f.span);
}

}
