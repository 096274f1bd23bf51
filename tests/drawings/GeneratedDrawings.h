// Seeded random drawings, one for each kind of record the replay draws, over
// a 640 x 480 canvas: shapes and strokes across its edges and far outside,
// at the extremes of their fields. The fidelity test and the render
// benchmark play the same ones.
#pragma once

#include "DrawRecord.h"
#include "Drawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kritz::drawings {

inline constexpr int CanvasWidth = 640;
inline constexpr int CanvasHeight = 480;

struct Drawing {
    std::string kind;
    std::vector<DrawRecord> records;
};

// Thin strokes, wide strokes, lines, rectangles, ellipses, rounded
// rectangles, hatches, dashed pens, dashed rounded rectangles, thin
// ellipses, flat ellipses, fills, mix modes and recolours.
std::vector<Drawing> GeneratedDrawings(std::uint32_t seed = 2024);

}
