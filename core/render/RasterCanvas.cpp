#include "RasterCanvas.h"

#include "EllipseSpans.h"
#include "FloodFill.h"
#include "Mix.h"
#include "OutlineRing.h"
#include "ThinLine.h"
#include "WideLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace kritz::render {

namespace {

constexpr std::uint32_t Invalid = 0xFFFFFFFFu;

// Colours as the surface takes them: the three colour bytes.
std::uint32_t Word(TColor color) { return color & 0xFFFFFFu; }

// One period of each dash style, one entry per pixel step: dashes of 18,
// dots of 3, gaps of 6 or 3, as the system's 1-pixel pens draw them.
using DashPattern = std::array<bool, 24>;
constexpr DashPattern MakePattern(std::initializer_list<int> runs)
{
    DashPattern pattern{};
    std::size_t at = 0;
    bool on = true;
    while (at < pattern.size()) {
        for (const int run : runs) {
            for (int i = 0; i < run && at < pattern.size(); ++i)
                pattern[at++] = on;
            on = !on;
        }
    }
    return pattern;
}
constexpr DashPattern DashRuns = MakePattern({18, 6});
constexpr DashPattern DotRuns = MakePattern({3, 3});
constexpr DashPattern DashDotRuns = MakePattern({9, 6, 3, 6});
constexpr DashPattern DashDotDotRuns = MakePattern({9, 3, 3, 3, 3, 3});

const DashPattern& PatternOf(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDot: return DotRuns;
    case TPenStyle::psDashDot: return DashDotRuns;
    case TPenStyle::psDashDotDot: return DashDotDotRuns;
    default: return DashRuns;
    }
}

// Bit x % 8 of row y % 8 of each hatch, aligned to the canvas origin.
std::uint8_t HatchRow(TBrushStyle style, std::int64_t y)
{
    const auto row = static_cast<unsigned>(y & 7);
    const auto horizontal = static_cast<std::uint8_t>(row == 3 ? 0xFF : 0);
    constexpr std::uint8_t vertical = 0x10;
    const auto forward = static_cast<std::uint8_t>(1u << row);
    const auto backward = static_cast<std::uint8_t>(1u << (7 - row));
    switch (style) {
    case TBrushStyle::bsHorizontal: return horizontal;
    case TBrushStyle::bsVertical: return vertical;
    case TBrushStyle::bsFDiagonal: return forward;
    case TBrushStyle::bsBDiagonal: return backward;
    case TBrushStyle::bsCross: return horizontal | vertical;
    case TBrushStyle::bsDiagCross: return forward | backward;
    default: return 0xFF;
    }
}

// A box from two corners in either order, right and bottom outside.
Box Normalized(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// A rounded rectangle row by row from its box's top-left corner: the corner
// ellipse's top half makes the top rows, its bottom half the bottom rows,
// its left and right halves the two sides.
class RoundRectRows {
public:
    RoundRectRows(std::int64_t width, std::int64_t height, EllipseSpans corner)
        : m_width(width)
        , m_height(height)
        , m_corner(corner)
    {
    }
    std::int64_t Width() const { return m_width; }
    std::int64_t Height() const { return m_height; }
    Span Row(std::int64_t r) const
    {
        const std::int64_t half = m_corner.Height() / 2;
        std::int64_t cornerRow = -1;
        if (r < half)
            cornerRow = r;
        else if (r >= m_height - half)
            cornerRow = r - (m_height - m_corner.Height());
        if (cornerRow < 0)
            return Span{0, m_width};
        // A corner row the ellipse leaves empty (a thin tall corner loses
        // its tips) leaves the whole row empty.
        const Span s = m_corner.Row(cornerRow);
        if (s.IsEmpty())
            return Span{};
        return Span{s.left, m_width - m_corner.Width() + s.right};
    }

private:
    std::int64_t m_width;
    std::int64_t m_height;
    EllipseSpans m_corner;
};

}

RasterCanvas::RasterCanvas(int width, int height)
    : m_width(std::max(width, 1))
    , m_height(std::max(height, 1))
    , m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), Word(clWhite))
    , m_fillScratch(m_pixels.size(), 0)
    , m_dirtyBands(static_cast<std::size_t>((m_height + DirtyBandRows - 1) / DirtyBandRows))
{
}

void RasterCanvas::SetPen(const TPen& pen) { m_pen = pen; }
void RasterCanvas::SetBrush(const TBrush& brush) { m_brush = brush; }

void RasterCanvas::MoveTo(std::int32_t x, std::int32_t y) { m_position = {x, y}; }

void RasterCanvas::LineTo(std::int32_t x, std::int32_t y)
{
    const Point from = m_position;
    m_position = {x, y};
    if (!PenDraws())
        return;
    if (m_pen.DrawnWidth() > 1)
        WideSegment(from, m_position);
    else
        ThinSegment(from, m_position, 0);
}

void RasterCanvas::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Normalized(x1, y1, x2, y2);
    if (box.IsEmpty())
        return;
    // Without a pen the inside reaches one pixel less far right and down.
    if (!PenDraws()) {
        FillShape(box.top, box.bottom - 1, [&](std::int64_t) { return Span{box.left, box.right - 1}; }, Edge::None);
        return;
    }
    FillShape(box.top + 1, box.bottom - 1, [&](std::int64_t) { return Span{box.left + 1, box.right - 1}; }, Edge::None);
    // The outline runs from the top-right corner to the left, down, right
    // and up again, as one closed figure.
    const std::array<Point, 4> corners{Point{box.right - 1, box.top}, Point{box.left, box.top},
                                       Point{box.left, box.bottom - 1}, Point{box.right - 1, box.bottom - 1}};
    Outline(corners);
}

void RasterCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Normalized(x1, y1, x2, y2);
    if (box.IsEmpty() || (box.Width() == 1 && box.Height() == 1))
        return;
    // An ellipse at most two pixels thin is its box's rectangle, as GDI
    // draws it: the outline walks from the right end of the top row, and
    // one pixel thin it goes out and back over the same pixels; without a
    // pen the box loses its right column and bottom row.
    if (box.Width() <= 2 || box.Height() <= 2) {
        Rectangle(x1, y1, x2, y2);
        return;
    }
    const EllipseSpans ellipse(box.Width(), box.Height());
    DrawShape(box, ellipse, (box.Height() - 1) / 2);
}

void RasterCanvas::RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                             std::int32_t y3)
{
    const Box box = Normalized(x1, y1, x2, y2);
    if (box.IsEmpty() || (box.Width() == 1 && box.Height() == 1))
        return;
    if (!PenDraws() && (box.Width() < 2 || box.Height() < 2))
        return;
    const std::int64_t cornerWidth = std::min<std::int64_t>(std::llabs(x3), box.Width());
    const std::int64_t cornerHeight = std::min<std::int64_t>(std::llabs(y3), box.Height());
    // A corner at most two pixels wide or high makes a rectangle, with a
    // rectangle's outline walk and its brush inside the outline only.
    if (cornerWidth <= 2 || cornerHeight <= 2) {
        Rectangle(x1, y1, x2, y2);
        return;
    }
    const RoundRectRows shape(box.Width(), box.Height(), EllipseSpans(cornerWidth, cornerHeight));
    DrawShape(box, shape, (cornerHeight - 1) / 2);
}

template <class Shape>
void RasterCanvas::DrawShape(const Box& box, const Shape& shape, std::int64_t middle)
{
    const auto placed = [&](Span s) { return Span{s.left + box.left, s.right + box.left}; };
    const auto rows = [&](std::int64_t y) { return placed(shape.Row(y - box.top)); };
    if (!Dashed()) {
        FillShape(box.top, box.bottom, rows, PenDraws() ? Edge::RingOverBrush : Edge::None);
        RedrawRevisited(box, rows);
        return;
    }
    const Box visible = box.Intersected({0, 0, m_width, m_height});
    if (visible.IsEmpty())
        return;
    const std::int64_t first = visible.top;
    const std::int64_t last = visible.bottom;
    // The ring keeps the rows it reads, and the brush takes them from it.
    const OutlineRing ring(shape, middle, first - box.top, last - box.top);
    if (m_brush.Style() != TBrushStyle::bsClear) {
        FillShape(box.top, box.bottom, [&](std::int64_t y) { return placed(ring.ShapeRow(y - box.top)); },
                  Edge::None);
    }
    // Within one half of a row the walk takes the pixels one after another,
    // leftward above the middle row and rightward below it.
    const std::int64_t half = box.left + shape.Width() / 2;
    // Before it turns down the left half below the middle, the walk goes
    // back over the left end of the middle row.
    const Revisited again = RevisitedPixels(box, rows);
    const std::int64_t back = std::max<std::int64_t>(again.left.right - again.left.left, 0);
    for (std::int64_t y = first; y < last; ++y) {
        const std::int64_t r = y - box.top;
        const bool leftward = r <= middle;
        const std::int64_t delay = leftward ? 0 : back;
        const auto pixels = ring.Row(r);
        for (const Span s : {pixels.left, pixels.right}) {
            const std::int64_t from = std::max<std::int64_t>(s.left + box.left, 0);
            const std::int64_t to = std::min<std::int64_t>(s.right + box.left, m_width);
            for (const Span part : {Span{from, std::min(to, half)}, Span{std::max(from, half), to}}) {
                if (!part.IsEmpty())
                    PlotDashedRun(y, part, ring.Step(r, part.left - box.left) + delay, leftward);
            }
        }
    }
    // The second visits, rightward: the left end's follow the row's left
    // end, the right end's come after the rest of the ring, before where it
    // started.
    if (again.y >= first && again.y < last) {
        const std::int64_t r = again.y - box.top;
        const auto redraw = [&](Span span, std::int64_t firstStep) {
            const Span shown{std::max<std::int64_t>(span.left, 0), std::min<std::int64_t>(span.right, m_width)};
            if (!shown.IsEmpty())
                PlotDashedRun(again.y, shown, firstStep + shown.left - span.left, false);
        };
        redraw(again.left, ring.Step(r, again.left.left - 1 - box.left) + 1);
        redraw(again.right, ring.Length() + back);
    }
    Touch(box);
}

// On a box of odd height the upper and lower halves of GDI's walk meet on
// the middle row: both draw the pixels between each end of the row and
// where the rows beside it end, the end itself once. A pixel drawn twice
// shows under a mix mode (twice inverted is not inverted) and where dashes
// cross it.
template <class Rows>
RasterCanvas::Revisited RasterCanvas::RevisitedPixels(const Box& box, const Rows& rows) const
{
    if (box.Height() % 2 == 0)
        return {};
    const std::int64_t y = box.top + box.Height() / 2;
    const Span row = rows(y);
    const Span above = rows(y - 1);
    const Span below = rows(y + 1);
    return {y, {row.left + 1, std::min(above.left, below.left)}, {std::max(above.right, below.right), row.right - 1}};
}

template <class Rows>
void RasterCanvas::RedrawRevisited(const Box& box, const Rows& rows)
{
    if (!PenDraws())
        return;
    const std::uint32_t pen = Word(m_pen.Color());
    const Revisited again = RevisitedPixels(box, rows);
    PlotSpan(again.y, again.left, pen);
    PlotSpan(again.y, again.right, pen);
}

void RasterCanvas::FloodFill(std::int32_t x, std::int32_t y, TColor color)
{
    const std::uint32_t target = color;
    const TPenMode mode = m_pen.Mode();
    ForEachFloodSpan(
        m_width, m_height, Point{x, y}, m_fillScratch,
        [&](std::int64_t px, std::int64_t py) { return m_pixels[static_cast<std::size_t>(py * m_width + px)] == target; },
        [&](std::int64_t py, Span span) { BrushSpan(py, span, mode); });
}

TColor RasterCanvas::Pixel(std::int32_t x, std::int32_t y)
{
    if (!Box{0, 0, m_width, m_height}.Contains(x, y))
        return Invalid;
    return Word(m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)]);
}

void RasterCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor color)
{
    if (!Box{0, 0, m_width, m_height}.Contains(x, y))
        return;
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = Word(color);
    Touch({x, y, std::int64_t{x} + 1, std::int64_t{y} + 1});
}

// A box given the wrong way round keeps its first edges and reaches up to
// and including the second.
void RasterCanvas::FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const auto edges = [](std::int64_t a, std::int64_t b) { return a <= b ? Span{a, b} : Span{b + 1, a + 1}; };
    const Span columns = edges(left, right);
    const Span rows = edges(top, bottom);
    const std::int64_t first = std::max<std::int64_t>(rows.left, 0);
    const std::int64_t last = std::min<std::int64_t>(rows.right, m_height);
    for (std::int64_t y = first; y < last; ++y)
        BrushSpan(y, columns, TPenMode::pmCopy);
}

ReplayCanvas::Area RasterCanvas::Bounds() const { return {0, 0, m_width, m_height}; }

Box RasterCanvas::TakeDirty(std::vector<Span>* bands)
{
    if (bands)
        *bands = m_dirtyBands;
    if (!m_dirty.IsEmpty())
        std::fill(m_dirtyBands.begin(), m_dirtyBands.end(), Span{});
    return std::exchange(m_dirty, Box{});
}

std::span<std::uint32_t> RasterCanvas::Row(std::int64_t y)
{
    return std::span(m_pixels).subspan(static_cast<std::size_t>(y * m_width), static_cast<std::size_t>(m_width));
}

void RasterCanvas::Plot(std::int64_t x, std::int64_t y, std::uint32_t color)
{
    std::uint32_t& pixel = m_pixels[static_cast<std::size_t>(y * m_width + x)];
    pixel = Mix(m_pen.Mode(), color, pixel);
}

std::span<std::uint32_t> RasterCanvas::VisibleRun(std::int64_t y, Span span, std::int64_t& left)
{
    if (y < 0 || y >= m_height)
        return {};
    left = std::max<std::int64_t>(span.left, 0);
    const std::int64_t right = std::min<std::int64_t>(span.right, m_width);
    if (left >= right)
        return {};
    Touch({left, y, right, y + 1});
    return Row(y).subspan(static_cast<std::size_t>(left), static_cast<std::size_t>(right - left));
}

void RasterCanvas::PlotSpan(std::int64_t y, Span span, std::uint32_t color)
{
    std::int64_t left = 0;
    MixRun(m_pen.Mode(), color, VisibleRun(y, span, left));
}

void RasterCanvas::BrushSpan(std::int64_t y, Span span, TPenMode mode)
{
    if (m_brush.Style() == TBrushStyle::bsClear)
        return;
    std::int64_t left = 0;
    const std::span<std::uint32_t> run = VisibleRun(y, span, left);
    const std::uint32_t color = Word(m_brush.Color());
    if (m_brush.Style() == TBrushStyle::bsSolid) {
        MixRun(mode, color, run);
        return;
    }
    const std::uint8_t hatch = HatchRow(m_brush.Style(), y);
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (hatch & (1u << ((left + static_cast<std::int64_t>(i)) & 7)))
            run[i] = Mix(mode, color, run[i]);
    }
}

bool RasterCanvas::PenDraws() const { return m_pen.DrawnStyle() != TPenStyle::psClear; }

bool RasterCanvas::Dashed() const
{
    const TPenStyle style = m_pen.DrawnStyle();
    return style != TPenStyle::psSolid && style != TPenStyle::psInsideFrame && style != TPenStyle::psClear;
}

// Dashes take the pen's colour; gaps the brush's where the brush is solid,
// and stay untouched otherwise.
void RasterCanvas::PlotDashed(std::int64_t x, std::int64_t y, std::int64_t step)
{
    if (PatternOf(m_pen.DrawnStyle())[static_cast<std::size_t>(step % 24)])
        Plot(x, y, Word(m_pen.Color()));
    else if (m_brush.Style() == TBrushStyle::bsSolid)
        Plot(x, y, Word(m_brush.Color()));
}

void RasterCanvas::PlotDashedRun(std::int64_t y, Span run, std::int64_t step, bool leftward)
{
    const DashPattern& pattern = PatternOf(m_pen.DrawnStyle());
    const bool gaps = m_brush.Style() == TBrushStyle::bsSolid;
    const TPenMode mode = m_pen.Mode();
    const std::uint32_t pen = Word(m_pen.Color());
    const std::uint32_t brush = Word(m_brush.Color());
    const std::span<std::uint32_t> row = Row(y);
    constexpr std::size_t Period = std::tuple_size_v<DashPattern>;
    auto at = static_cast<std::size_t>(step) % Period;
    for (std::int64_t x = run.left; x < run.right; ++x) {
        std::uint32_t& pixel = row[static_cast<std::size_t>(x)];
        if (pattern[at])
            pixel = Mix(mode, pen, pixel);
        else if (gaps)
            pixel = Mix(mode, brush, pixel);
        at = leftward ? (at + Period - 1) % Period : (at + 1) % Period;
    }
}

std::int64_t RasterCanvas::ThinSegment(Point from, Point to, std::int64_t phase)
{
    const ThinLine line(from, to);
    const bool dashed = Dashed();
    const std::uint32_t pen = Word(m_pen.Color());
    const Box canvas{0, 0, m_width, m_height};
    line.ForEachInside(canvas, [&](std::int64_t x, std::int64_t y, std::int64_t step) {
        if (dashed)
            PlotDashed(x, y, phase + step);
        else
            Plot(x, y, pen);
    });
    const Box ends = Normalized(from.x, from.y, to.x, to.y);
    Touch({ends.left, ends.top, ends.right + 1, ends.bottom + 1});
    return line.Steps();
}

void RasterCanvas::Outline(std::span<const Point> corners)
{
    std::int64_t phase = 0;
    for (std::size_t i = 0; i < corners.size(); ++i)
        phase += ThinSegment(corners[i], corners[(i + 1) % corners.size()], phase);
}

void RasterCanvas::WideSegment(Point from, Point to)
{
    const WideLine line(from, to, m_pen.DrawnWidth());
    const std::int64_t top = std::max<std::int64_t>(line.Top(), 0);
    const std::int64_t bottom = std::min<std::int64_t>(line.Bottom(), m_height);
    const std::uint32_t pen = Word(m_pen.Color());
    for (std::int64_t y = top; y < bottom; ++y) {
        const WideLine::Spans row = line.Row(y);
        for (int i = 0; i < row.count; ++i)
            PlotSpan(y, row.span[static_cast<std::size_t>(i)], pen);
    }
}

template <class Rows>
void RasterCanvas::FillShape(std::int64_t top, std::int64_t bottom, const Rows& rows, Edge edge)
{
    const std::int64_t first = std::max<std::int64_t>(top, 0);
    const std::int64_t last = std::min<std::int64_t>(bottom, m_height);
    const TPenMode mode = m_pen.Mode();
    const std::uint32_t pen = Word(m_pen.Color());
    for (std::int64_t y = first; y < last; ++y) {
        const Span row = rows(y);
        if (edge == Edge::None) {
            BrushSpan(y, row, mode);
            continue;
        }
        // A pixel is inside when its four neighbours belong to the shape.
        const Span above = y > top ? rows(y - 1) : Span{};
        const Span below = y + 1 < bottom ? rows(y + 1) : Span{};
        const Span inside{std::max({row.left + 1, above.left, below.left}),
                          std::min({row.right - 1, above.right, below.right})};
        BrushSpan(y, row, mode);
        if (inside.IsEmpty()) {
            PlotSpan(y, row, pen);
            continue;
        }
        PlotSpan(y, {row.left, inside.left}, pen);
        PlotSpan(y, {inside.right, row.right}, pen);
    }
}

void RasterCanvas::Touch(const Box& box)
{
    const Box visible = box.Intersected({0, 0, m_width, m_height});
    if (visible.IsEmpty())
        return;
    m_dirty = m_dirty.United(visible);
    for (auto band = visible.top / DirtyBandRows; band <= (visible.bottom - 1) / DirtyBandRows; ++band) {
        Span& columns = m_dirtyBands[static_cast<std::size_t>(band)];
        columns = columns.IsEmpty() ? Span{visible.left, visible.right}
                                    : Span{std::min(columns.left, visible.left), std::max(columns.right, visible.right)};
    }
}

}
