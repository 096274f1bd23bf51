// A drawing's canvas, and the fit of that canvas into a frame of another
// size: every front end that scales a drawing (timelapse export, the Linux
// screen saver) scales it here, so that a still of one can be reproduced by
// another.
//
// A fit rescales the records themselves, with the conversion's exact
// arithmetic, instead of the pixels: lines stay one pixel sharp at any size.
#pragma once

#include "DrawRecord.h"
#include "Drawing.h"
#include "Factor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kritz {

struct CanvasSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// The canvas that shows the whole drawing as it was recorded: 640 x 480, or
// wider and higher as far as the coordinates of its drawing records reach
// (IsDrawingRecord), up to MaxCanvasSide.
inline constexpr int MaxCanvasSide = 8192;
CanvasSize DefaultCanvasSize(std::span<const DrawRecord> records);

// A size as users write it, "WIDTHxHEIGHT": each side 1 to MaxSizeSide, and
// at most MaxSizePixels in all (1 GiB of pixels); empty for anything else.
inline constexpr int MaxSizeSide = 16384;
inline constexpr std::int64_t MaxSizePixels = std::int64_t{1} << 28;
std::optional<CanvasSize> ParseCanvasSize(std::string_view text);

// A canvas scaled to fill a frame, keeping its aspect, centred.
struct Fit {
    Factor factor;       // the same on both axes
    CanvasSize scaled;   // the canvas once scaled, within the frame
    int left = 0;        // where it lies in the frame; the rest is white
    int top = 0;
    // The recolour square's side, scaled like the coordinates: rounded, at
    // least 1 pixel.
    std::int32_t recolorSide = RecolorSide;
};

// Both sizes at least 1 x 1.
Fit FitCanvas(CanvasSize canvas, CanvasSize frame);

// Multiplies every coordinate and pen width of the records by the factor.
// A result beyond what its field holds stops at the field's limit, far off
// the canvas, instead of wrapping around into it; a pen at least one pixel
// wide stays so.
void FitRecords(std::span<DrawRecord> records, const Factor& factor);

// Where a canvas lies in the frame shown: the frame's size, the canvas's
// place and size in it (the rest of the frame is white), and the recolour
// square's side at that size.
struct Placement {
    CanvasSize frame;
    CanvasSize canvas;
    int left = 0;
    int top = 0;
    std::int32_t recolorSide = RecolorSide;
};

// The one placement of every front end, so that a still of one is the
// picture of another. Without a frame, the canvas is shown as it is, the
// frame its own size; with one, the canvas and the records (rescaled in
// place) are fitted into it. `evenSides` (4:2:0 video) gives an odd side
// one more white row or column and puts the canvas on even pixels.
Placement Place(CanvasSize canvas, std::optional<CanvasSize> frame, bool evenSides, std::span<DrawRecord> records);

}
