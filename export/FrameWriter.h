// Where pictures and a timelapse's frames go: a PNG picture, a video, a GIF
// or a folder of pictures. Each frame is the drawing's canvas placed
// (Place, Fit.h) in a larger white frame; the writers convert only what
// changed since the frame before.
#pragma once

#include "Fit.h"
#include "Geometry.h"
#include "RasterCanvas.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>

namespace kritz::exports {

// The canvas of one frame: width x height colour words 0x00BBGGRR, row by
// row, and the box of those that may differ from the frame before (empty
// when none do; the first frame's is the whole canvas). Within the box, the
// columns that may differ in each band of the canvas's rows, when known.
struct CanvasFrame {
    std::span<const std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    render::Box changed;
    std::span<const render::Span> bands;  // RasterCanvas::TakeDirty's; empty: all of the box

    static constexpr int BandRows = render::RasterCanvas::DirtyBandRows;

    // The columns of band b (rows BandRows * b onwards) that may differ.
    render::Span Columns(std::int64_t band) const
    {
        const render::Box box = changed.Intersected({0, 0, width, height});
        if (box.IsEmpty() || band < box.top / BandRows || band > (box.bottom - 1) / BandRows)
            return {};
        if (bands.empty())
            return {box.left, box.right};
        const render::Span& columns = bands[static_cast<std::size_t>(band)];
        return {std::max(columns.left, box.left), std::min(columns.right, box.right)};
    }
};

// Time spent in an encoder: on the clock, and on the calling thread's CPU.
struct EncoderTimes {
    std::chrono::nanoseconds wall{};
    std::chrono::nanoseconds cpu{};
};

class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // The next frame, shown for 1 / fps seconds (a picture takes one).
    // Throws IoError.
    virtual void Add(const CanvasFrame& canvas) = 0;
    // After the last frame: whatever the format writes at its end. Throws
    // IoError; the output is complete only when this returns.
    virtual void Finish() = 0;
    // Time spent in an encoder, for benchmarks; none for writers without.
    virtual EncoderTimes EncoderTime() const { return {}; }

protected:
    FrameWriter() = default;
};

// Copies the canvas's changed box into its place in a frame of
// layout.frame's size.
void PasteCanvas(std::span<std::uint32_t> frame, const Placement& layout, const CanvasFrame& canvas);

}
