// The replay's canvas on a 32-bit pixel buffer, drawing as GDI draws on a
// 32-bit DIB section: the same pixels for every record, with no system
// underneath. Pixels are colour words 0x00BBGGRR whose top byte follows the
// mix modes as GDI's does; front ends show the low three bytes. Shapes
// outline with a 1-pixel pen, the only one the replay gives them.
#pragma once

#include "Geometry.h"
#include "ReplayCanvas.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kritz::render {

class RasterCanvas final : public ReplayCanvas {
public:
    // A white surface of width x height pixels (at least 1 x 1), drawing
    // coordinates (0, 0) at its top-left pixel.
    RasterCanvas(int width, int height);

    void SetPen(const TPen& pen) override;
    void SetBrush(const TBrush& brush) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3) override;
    void FloodFill(std::int32_t x, std::int32_t y, TColor color) override;
    TColor Pixel(std::int32_t x, std::int32_t y) override;
    void SetPixel(std::int32_t x, std::int32_t y, TColor color) override;
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    Area Bounds() const override;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Row-major, top-down, Width() * Height() words.
    std::span<const std::uint32_t> Pixels() const { return m_pixels; }
    // The box around every pixel drawn since the last call; empty when
    // nothing was. With `bands`, also the columns drawn in each band of
    // DirtyBandRows rows (band b holds rows 16b to 16b + 15; an empty span
    // where none was), so that a front end that converts what changed can
    // leave out what a scattered drawing's box holds but never touched.
    static constexpr int DirtyBandRows = 16;
    Box TakeDirty(std::vector<Span>* bands = nullptr);

private:
    std::span<std::uint32_t> Row(std::int64_t y);
    // Every drawing write ends in Mix: the mix mode applied to one pixel, or
    // to a run of them.
    void Plot(std::int64_t x, std::int64_t y, std::uint32_t color);
    void PlotSpan(std::int64_t y, Span span, std::uint32_t color);
    // The pixels of row y under the span, clipped to the canvas and marked
    // as changed; empty when none is visible. `left` gets the first one's x.
    std::span<std::uint32_t> VisibleRun(std::int64_t y, Span span, std::int64_t& left);
    // The brush over [left, right) of row y with the mix mode: solid, or
    // only its hatch lines.
    void BrushSpan(std::int64_t y, Span span, TPenMode mode);
    // Pixel (x, y) at `step` along a dashed pen's pattern.
    void PlotDashed(std::int64_t x, std::int64_t y, std::int64_t step);
    // The pixels of `run` on row y (on the canvas) along the pattern, the
    // first at `step`, each next one step on, or back where `leftward`: a
    // ring's walk takes a row's pixels right to left above its middle row.
    void PlotDashedRun(std::int64_t y, Span run, std::int64_t step, bool leftward);
    // A 1-pixel line whose dash pattern starts `phase` steps in; returns
    // its steps, so that an outline's pattern runs on.
    std::int64_t ThinSegment(Point from, Point to, std::int64_t phase);
    void WideSegment(Point from, Point to);
    // A closed outline of 1-pixel lines through `corners`, its dash pattern
    // running on from line to line.
    void Outline(std::span<const Point> corners);
    // How a shape's edge is drawn: not at all, or as a ring of pen pixels
    // over a brush that covers the whole shape.
    enum class Edge { None, RingOverBrush };
    // A shape given row by row: rows(y) is its span on row y of [top,
    // bottom). Its edge pixels take the pen as `edge` says, the rest the
    // brush.
    template <class Rows>
    void FillShape(std::int64_t top, std::int64_t bottom, const Rows& rows, Edge edge);
    // An ellipse or rounded rectangle in `box`, `shape` giving its rows from
    // the box's corner; a dashed ring's walk starts on row `middle`.
    template <class Shape>
    void DrawShape(const Box& box, const Shape& shape, std::int64_t middle);
    // The pixels of a shape's ring in `box` that GDI's walk draws a second
    // time: on row y, the spans left and right (empty where none).
    struct Revisited {
        std::int64_t y = -1;
        Span left;
        Span right;
    };
    template <class Rows>
    Revisited RevisitedPixels(const Box& box, const Rows& rows) const;
    // A solid ring's pixels drawn twice take the pen again.
    template <class Rows>
    void RedrawRevisited(const Box& box, const Rows& rows);
    bool PenDraws() const;
    bool Dashed() const;
    void Touch(const Box& box);

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
    std::vector<std::uint8_t> m_fillScratch;
    Box m_dirty{};
    std::vector<Span> m_dirtyBands;
    TPen m_pen;
    TBrush m_brush;
    Point m_position{};
};

}
