/*
 * Builds a list of DrawRecords that imitates a person drawing on a screen of the given width and
 * height. Each public call checks its points against the screen and appends records carrying a
 * group, an action, a delay and a payload; every random delay and jitter comes from m_random,
 * seeded in the constructor. Stroke turns a polyline into a stroke start, a pointer down, many
 * short StrokeTo steps that drift off the line and a pointer up, and Curve samples a cubic Bézier
 * into a polyline that it hands to Stroke.
 */
#include "DrawingRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace kritz::samplegen {

namespace {

// lround rounds halves away from zero: 2.5 becomes 3, -2.5 becomes -3.
int Round(double v) { return static_cast<int>(std::lround(v)); }

// sqrt is rounded exactly everywhere, unlike hypot, so every standard library
// samples the same points.
double Distance(Point a, Point b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Points reaching this have passed Checked, so they keep their value as long as the screen is at
// most 32768 wide and high.
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

}

DrawingRecorder::DrawingRecorder(int width, int height, std::uint32_t seed)
    : m_width(width), m_height(height), m_random(seed)
{
}

void DrawingRecorder::Stroke(TColor color, std::span<const Point> path)
{
    // A single point gives a start, a pointer down and a pointer up, with no StrokeTo between.
    if (path.empty())
        throw std::invalid_argument("a stroke needs at least one point");
    StrokeStart(color, path.front());
    PointerDown(path.front());

    // The hand drifts off the ideal line and back: a damped random walk across
    // the direction of travel, at most a pixel and a half either way.
    double drift = 0.0;
    Point last = path.front();
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Each vertex must lie on the screen; only the drifted points between vertices are clamped
        // instead.
        const Point a = Checked(path[i - 1]);
        const Point b = Checked(path[i]);
        const double length = Distance(a, b);
        // A repeated vertex adds no step; skipping it here also keeps the division by length below
        // from seeing zero.
        if (length == 0.0)
            continue;
        // The paint program samples the mouse every few pixels of movement.
        const int pieces = std::max(1, Round(length / m_random.Between(5, 9)));
        // Unit vector perpendicular to the segment: from (0,0) to (10,0) it is (0,1), so drift
        // moves y only.
        const double acrossX = -(b.y - a.y) / length;
        const double acrossY = (b.x - a.x) / length;
        for (int k = 1; k <= pieces; ++k) {
            Point p = b;
            // The last piece lands exactly on vertex b, without drift, so the stroke passes
            // through every vertex given. With a step of 8 px, a 40 px segment gives 5 pieces.
            if (k < pieces) {
                const double t = static_cast<double>(k) / pieces;
                // The drift decays by 0.6 each step and gains up to 0.7 px of fresh noise, clamped
                // to ±1.5 px.
                drift = std::clamp(drift * 0.6 + 0.7 * m_random.Signed(), -1.5, 1.5);
                p = Clamped({Round(a.x + (b.x - a.x) * t + acrossX * drift),
                             Round(a.y + (b.y - a.y) * t + acrossY * drift)});
            }
            // Rounding can land on the point just drawn; it is skipped, so no StrokeTo has zero
            // length.
            if (p.x == last.x && p.y == last.y)
                continue;
            StrokeTo(color, p, SegmentDelay(Distance(last, p)));
            last = p;
        }
    }
    // Ends where the last step was drawn, which is the final vertex.
    PointerUp(last);
}

void DrawingRecorder::Curve(TColor color, Point from, Point control1, Point control2, Point to)
{
    // Vertices some 20 pixels apart along the curve; Stroke fills in the rest.
    const double around = Distance(from, control1) + Distance(control1, control2) + Distance(control2, to);
    // The control polygon's length bounds the curve's from above; at 100 px it gives 5 pieces and
    // 6 vertices, and at least 2 pieces are always taken.
    const int pieces = std::max(2, Round(around / 20.0));
    std::vector<Point> path;
    path.reserve(static_cast<std::size_t>(pieces) + 1);
    for (int k = 0; k <= pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        const double s = 1.0 - t;
        // Cubic Bernstein weights, summing to 1: t = 0 gives `from` and t = 1 gives `to`.
        const double w0 = s * s * s, w1 = 3 * s * s * t, w2 = 3 * s * t * t, w3 = t * t * t;
        path.push_back({Round(w0 * from.x + w1 * control1.x + w2 * control2.x + w3 * to.x),
                        Round(w0 * from.y + w1 * control1.y + w2 * control2.y + w3 * to.y)});
    }
    Stroke(color, path);
}

void DrawingRecorder::StrokeStart(TColor color, Point at)
{
    at = Checked(at);
    // Stroke records hold 16-bit coordinates, unlike the pointer records, which take the ints as
    // they are.
    Append(GroupId::grPen, ActionId::acStrokeStart, ActionDelay(15, 45)).Set(ColorPointLayout{color, I16(at.x), I16(at.y)});
}

void DrawingRecorder::StrokeTo(TColor color, Point to, std::uint16_t delay)
{
    to = Checked(to);
    Append(GroupId::grPen, ActionId::acStrokeTo, delay).Set(ColorPointLayout{color, I16(to.x), I16(to.y)});
}

void DrawingRecorder::PointerDown(Point at)
{
    at = Checked(at);
    Append(GroupId::grPen, ActionId::acPoint1).Set(PointLayout{at.x, at.y});
}

void DrawingRecorder::PointerUp(Point at)
{
    at = Checked(at);
    Append(GroupId::grPen, ActionId::acPoint2).Set(PointLayout{at.x, at.y});
}

void DrawingRecorder::Line(Point from, Point to)
{
    from = Checked(from);
    to = Checked(to);
    Append(GroupId::grShape, ActionId::acLine, ActionDelay(200, 450))
        .Set(LineLayout{I16(from.x), I16(from.y), I16(to.x), I16(to.y)});
}

void DrawingRecorder::Ellipse(const Rect& box) { AppendBox(ActionId::acEllipse, box); }

void DrawingRecorder::Rectangle(const Rect& box) { AppendBox(ActionId::acRectangle, box); }

void DrawingRecorder::RoundRect(const Rect& box)
{
    // Corner sizes are taken as |top − left| and |bottom − right|; each must be nonzero and at
    // most half of the box's width or height. Left 10, top 30, right 110, bottom 130 gives 20 by
    // 20 corners in a 100 by 100 box, which passes.
    const int cornerWidth = std::abs(box.top - box.left);
    const int cornerHeight = std::abs(box.bottom - box.right);
    if (cornerWidth == 0 || cornerHeight == 0 || 2 * cornerWidth > std::abs(box.right - box.left)
        || 2 * cornerHeight > std::abs(box.bottom - box.top))
        throw std::invalid_argument("rounded rectangle at x " + std::to_string(box.left) + ", y "
                                    + std::to_string(box.top) + " gets corners " + std::to_string(cornerWidth)
                                    + " x " + std::to_string(cornerHeight) + " that do not suit its box");
    AppendBox(ActionId::acRoundRect, box);
}

void DrawingRecorder::FloodFill(TColor color, Point at)
{
    at = Checked(at);
    Append(GroupId::grShape, ActionId::acFloodFill, ActionDelay(200, 450))
        .Set(ColorPointLayout{color, I16(at.x), I16(at.y)});
}

void DrawingRecorder::Recolor(Point at)
{
    at = Checked(at);
    Append(GroupId::grShape, ActionId::acRecolor, ActionDelay(25, 60)).Set(PointLayout{at.x, at.y});
}

void DrawingRecorder::Clear() { Append(GroupId::grScreen, ActionId::acClear); }

void DrawingRecorder::PenWidth(int width) { Append(GroupId::grPen, ActionId::acPenWidth).Set(PenWidthRecord{width}); }

void DrawingRecorder::DrawModes(TPenMode pen, TPenStyle style, TBrushStyle brush)
{
    Append(GroupId::grPen, ActionId::acDrawModes)
        .Set(DrawingModesRecord{static_cast<std::uint8_t>(pen), static_cast<std::uint8_t>(style),
                                static_cast<std::uint8_t>(brush)});
}

void DrawingRecorder::Colors(TColor pen, TColor brush)
{
    Append(GroupId::grPen, ActionId::acColors).Set(ColorsRecord{pen, brush});
}

void DrawingRecorder::Pause(std::uint32_t milliseconds)
{
    Append(GroupId::grPause, ActionId::acPause).Set(PauseRecord{milliseconds});
}

DrawRecord& DrawingRecorder::Append(GroupId group, ActionId action, std::uint16_t delay)
{
    return m_records.emplace_back(group, action, delay);
}

DrawRecord& DrawingRecorder::AppendBox(ActionId action, const Rect& box)
{
    const Point topLeft = Checked({box.left, box.top});
    const Point bottomRight = Checked({box.right, box.bottom});
    // BoxLayout is filled y before x: top, left, bottom, right.
    return Append(GroupId::grShape, action, ActionDelay(250, 600))
        .Set(BoxLayout{I16(topLeft.y), I16(topLeft.x), I16(bottomRight.y), I16(bottomRight.x)});
}

Point DrawingRecorder::Checked(Point p) const
{
    // Valid points lie in [0, width) × [0, height); any other point throws out_of_range.
    if (p.x < 0 || p.x >= m_width || p.y < 0 || p.y >= m_height)
        throw std::out_of_range("point " + std::to_string(p.x) + ", " + std::to_string(p.y) + " is off the "
                                + std::to_string(m_width) + " x " + std::to_string(m_height) + " screen");
    return p;
}

Point DrawingRecorder::Clamped(Point p) const
{
    // Pulls a drifted point back onto the screen rather than throwing, since drift can cross an
    // edge a vertex lies on.
    return {std::clamp(p.x, 0, m_width - 1), std::clamp(p.y, 0, m_height - 1)};
}

std::uint16_t DrawingRecorder::SegmentDelay(double length)
{
    // About one step in 40 gets a long hesitation of 80 to 260 ms instead of a speed-based delay.
    if (m_random.OneIn(40))
        return ActionDelay(80, 260);
    // Some 0.3 to 0.55 pixels per millisecond, a little uneven.
    const int ms = Round(length * m_random.Between(18, 34) / 10.0) + m_random.Between(0, 6);
    // 1.8 to 3.4 ms per pixel plus 0 to 6 ms, held to 8 to 40 ms: 6 px × 2.6 = 15.6 gives 16, plus
    // 3 makes 19 ms.
    return static_cast<std::uint16_t>(std::clamp(ms, 8, 40));
}

// Callers pass ranges no wider than 15 to 600 ms, which fit in 16 bits.
std::uint16_t DrawingRecorder::ActionDelay(int lo, int hi) { return static_cast<std::uint16_t>(m_random.Between(lo, hi)); }

}
