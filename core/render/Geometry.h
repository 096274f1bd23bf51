// Points, boxes and row spans in wide integers, so that no coordinate a
// record can hold overflows while shapes are laid out and clipped.
#pragma once

#include <algorithm>
#include <cstdint>

namespace kritz::render {

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Half-open: left and top inside, right and bottom outside.
struct Box {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    std::int64_t Width() const { return right - left; }
    std::int64_t Height() const { return bottom - top; }
    bool Contains(std::int64_t x, std::int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    // The empty box {} where the two do not overlap: never one whose right
    // lies left of its left, or its bottom above its top, which a caller
    // that checks only one axis would take for a negative size.
    Box Intersected(const Box& o) const
    {
        const Box both{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                       std::min(bottom, o.bottom)};
        return both.IsEmpty() ? Box{} : both;
    }
    Box United(const Box& o) const
    {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    friend bool operator==(const Box&, const Box&) = default;
};

// The pixels [left, right) of one row; empty when right <= left.
struct Span {
    std::int64_t left = 0;
    std::int64_t right = 0;
    bool IsEmpty() const { return right <= left; }
    friend bool operator==(const Span&, const Span&) = default;
};

}
