/*
 * Builds fifteen seeded drawings of replay records over the 640 x 480 canvas, one per kind, in a
 * fixed order. Each kind runs its own Generator, seeded at a distinct offset from the caller's
 * seed, so its records do not depend on the other kinds. Make calls a kind's step until the record
 * count is reached. Each step appends a small group of records, usually pen modes or colours
 * followed by a shape or stroke. Generator draws every number from one Mersenne Twister through
 * inclusive uniform ranges.
 */
#include "GeneratedDrawings.h"

#include <algorithm>
#include <array>
#include <random>

namespace kritz::drawings {

namespace {

using enum GroupId;
using enum ActionId;

class Generator {
public:
    explicit Generator(std::uint32_t seed) : m_random(seed) {}

    // Both bounds are inclusive, so Between(0, 2) yields 0, 1 or 2, and OneIn(n) is true with a
    // chance of 1 in n.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    bool OneIn(int n) { return Between(1, n) == 1; }
    TColor Color() { return static_cast<TColor>(Between(0, 0xFFFFFF)); }

    // Mostly on the canvas or near it; now and then far outside, or at the
    // very ends of a 16-bit field.
    std::int16_t X() { return Coordinate(CanvasWidth); }
    std::int16_t Y() { return Coordinate(CanvasHeight); }

    DrawRecord Colors() { return DrawRecord(grPen, acColors).Set(ColorsRecord{Color(), Color()}); }
    DrawRecord Width(int width) { return DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{width}); }
    DrawRecord Modes(int penMode, int penStyle, int brushStyle)
    {
        return DrawRecord(grPen, acDrawModes)
            .Set(DrawingModesRecord{static_cast<std::uint8_t>(penMode), static_cast<std::uint8_t>(penStyle),
                                    static_cast<std::uint8_t>(brushStyle)});
    }
    DrawRecord Box(ActionId shape)
    {
        // BoxLayout takes top, left, bottom, right, hence the order Y, X, Y, X. Each side can land
        // anywhere Coordinate reaches, so these boxes may be huge or inverted.
        return DrawRecord(grShape, shape).Set(BoxLayout{Y(), X(), Y(), X()});
    }
    // A box of a size people draw, somewhere on or around the canvas.
    DrawRecord SmallBox(ActionId shape)
    {
        // Right and bottom may lie up to 40 before left and top, which gives inverted boxes. For
        // example, left 100 with an offset of -30 gives right 70.
        const int left = Between(-60, CanvasWidth + 20), top = Between(-60, CanvasHeight + 20);
        const int right = left + Between(-40, 160), bottom = top + Between(-40, 160);
        return DrawRecord(grShape, shape)
            .Set(BoxLayout{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)});
    }
    // An ellipse `thin` pixels across and `length` long, tall or flat,
    // starting on or just off the canvas.
    DrawRecord ThinEllipse(int thin, int length)
    {
        // A tall ellipse puts thin across x and length down y, and a flat one swaps them. For
        // example, thin 3 and length 50, tall, give a box 3 wide and 50 high.
        const bool tall = OneIn(2);
        const int left = Between(-4, CanvasWidth - 4), top = Between(-4, CanvasHeight - 4);
        const int right = left + (tall ? thin : length), bottom = top + (tall ? length : thin);
        return DrawRecord(grShape, acEllipse)
            .Set(BoxLayout{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)});
    }
    DrawRecord Line() { return DrawRecord(grShape, acLine).Set(LineLayout{X(), Y(), X(), Y()}); }
    // A hand-drawn stroke: a start and short steps from there.
    void Stroke(std::vector<DrawRecord>& out)
    {
        int x = X(), y = Y();
        const TColor color = Color();
        // Every point of a stroke uses the start's colour. Since 1 to 30 steps follow the start, a
        // stroke is 2 to 31 records.
        out.push_back(DrawRecord(grPen, acStrokeStart).Set(ColorPointLayout{color, Short(x), Short(y)}));
        for (int n = Between(1, 30); n > 0; --n) {
            // Clamping before Short keeps a walk that starts near 32767 from wrapping to negative
            // values.
            x = std::clamp(x + Between(-25, 25), -32768, 32767);
            y = std::clamp(y + Between(-25, 25), -32768, 32767);
            out.push_back(DrawRecord(grPen, acStrokeTo).Set(ColorPointLayout{color, Short(x), Short(y)}));
        }
    }
    DrawRecord Fill()
    {
        // The seed point always lies inside the canvas, unlike the shapes.
        return DrawRecord(grShape, acFloodFill)
            .Set(ColorPointLayout{Color(), static_cast<std::int16_t>(Between(0, CanvasWidth - 1)),
                                  static_cast<std::int16_t>(Between(0, CanvasHeight - 1))});
    }
    DrawRecord Recolor()
    {
        // Recolour points reach up to 10 pixels past each edge.
        return DrawRecord(grShape, acRecolor).Set(PointLayout{Between(-10, CanvasWidth + 10), Between(-10, CanvasHeight + 10)});
    }
    // Picks one of the three box shapes, each equally likely.
    ActionId AnyShape() { return std::array{acRectangle, acEllipse, acRoundRect}[static_cast<std::size_t>(Between(0, 2))]; }

private:
    static std::int16_t Short(int v) { return static_cast<std::int16_t>(v); }
    std::int16_t Coordinate(int extent)
    {
        // Roll 1 (5%) gives an extreme, roll 2 (5%) any 16-bit value, and rolls 3 or 4 (10%) a
        // value up to one extent off either side, e.g. -640 to 1280 for x. Rolls 5 to 20 (80%)
        // give the canvas with a 20-pixel margin.
        const int roll = Between(1, 20);
        if (roll == 1)
            return static_cast<std::int16_t>(Between(0, 1) ? 32767 : -32768);
        if (roll == 2)
            return static_cast<std::int16_t>(Between(-32768, 32767));
        if (roll <= 4)
            return static_cast<std::int16_t>(Between(-extent, 2 * extent));
        return static_cast<std::int16_t>(Between(-20, extent + 20));
    }

    std::mt19937 m_random;
};

template <class Step>
Drawing Make(const char* kind, std::uint32_t seed, int count, const Step& step)
{
    Generator g(seed);
    Drawing d{kind, {}};
    // Steps append several records, so a drawing can overshoot count. For example, a stroke step
    // that starts at 599 records can end at 630.
    while (static_cast<int>(d.records.size()) < count)
        step(g, d.records);
    return d;
}

}

std::vector<Drawing> GeneratedDrawings(std::uint32_t seed)
{
    std::vector<Drawing> all;
    all.push_back(Make("thin strokes", seed + 1, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // No width record is ever written in this drawing.
        g.Stroke(out);
    }));
    all.push_back(Make("wide strokes", seed + 2, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // The width is usually 2 to 20 and 21 to 120 in one step in 10. One step in 50 overrides
        // either with 8192, and the width record comes before its stroke.
        const int width = g.OneIn(10) ? g.Between(21, 120) : g.Between(2, 20);
        out.push_back(g.Width(g.OneIn(50) ? 8192 : width));
        g.Stroke(out);
    }));
    all.push_back(Make("lines", seed + 3, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // A quarter of the lines first set a width, which is 2 to 40 a third of the time and 1
        // otherwise.
        if (g.OneIn(4))
            out.push_back(g.Width(g.OneIn(3) ? g.Between(2, 40) : 1));
        out.push_back(g.Colors());
        out.push_back(g.Line());
    }));
    // Wide lines of odd width up to the ends of the coordinates, nearly
    // level or nearly upright, crossing the canvas.
    all.push_back(Make("long wide lines", seed + 15, 300, [](Generator& g, std::vector<DrawRecord>& out) {
        // Widths are odd only, from 3 to 21.
        out.push_back(g.Width(2 * g.Between(1, 10) + 1));
        out.push_back(g.Colors());
        const bool level = g.OneIn(2);
        // Across is the row for a level line or the column for an upright one, and the two ends
        // differ by up to 80 on that axis. For example, across 200 with rise 30 runs from 170 to
        // 230.
        const int across = g.Between(0, (level ? CanvasHeight : CanvasWidth) - 1), rise = g.Between(-40, 40);
        // The ends lie far off the canvas on both sides, so the line crosses all of it.
        const auto from = static_cast<std::int16_t>(g.Between(-32768, -10000));
        const auto to = static_cast<std::int16_t>(g.Between(10000, 32767));
        const auto a = static_cast<std::int16_t>(across - rise), b = static_cast<std::int16_t>(across + rise);
        // Level lines vary x from far left to far right, and upright ones vary y.
        out.push_back(DrawRecord(grShape, acLine).Set(level ? LineLayout{from, a, to, b} : LineLayout{a, from, b, to}));
    }));
    const auto shapes = [seed](const char* kind, std::uint32_t offset, ActionId shape) {
        return Make(kind, seed + offset, 600, [shape](Generator& g, std::vector<DrawRecord>& out) {
            // One step in 6 sets pen style 5 or 6. Of the rest, one in 6 sets style 0, with brush
            // style 1 a third of the time, and the others write no modes record.
            if (g.OneIn(6))
                out.push_back(g.Modes(4, g.OneIn(2) ? 5 : 6, 0));
            else if (g.OneIn(6))
                out.push_back(g.Modes(4, 0, g.OneIn(3) ? 1 : 0));
            out.push_back(g.Colors());
            // A quarter of the shapes use the unbounded Box and the rest use SmallBox.
            out.push_back(g.OneIn(4) ? g.Box(shape) : g.SmallBox(shape));
        });
    };
    all.push_back(shapes("rectangles", 4, acRectangle));
    all.push_back(shapes("ellipses", 5, acEllipse));
    all.push_back(shapes("rounded rectangles", 6, acRoundRect));
    all.push_back(Make("hatches", seed + 7, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // Every shape in this drawing gets a brush style from 2 to 7.
        out.push_back(g.Modes(4, 0, g.Between(2, 7)));
        out.push_back(g.Colors());
        out.push_back(g.SmallBox(g.AnyShape()));
    }));
    all.push_back(Make("dashed pens", seed + 8, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // Pen styles are 1 to 4, and half the steps also set a brush style from 1 to 7. A third of
        // the steps draw a box, a third a line and a third a stroke.
        out.push_back(g.Modes(4, g.Between(1, 4), g.OneIn(2) ? 0 : g.Between(1, 7)));
        out.push_back(g.Colors());
        if (g.OneIn(3))
            out.push_back(g.SmallBox(g.AnyShape()));
        else if (g.OneIn(2))
            out.push_back(g.Line());
        else
            g.Stroke(out);
    }));
    // Every dash style in turn; the colours that follow make the brush
    // solid, and its colour fills the gaps, so the walk of the outline
    // shows in both colours. The record's corner sizes pair its coordinates, so the
    // box is placed to give a corner of each size.
    all.push_back(Make("dashed round rects", seed + 12, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // Each step adds exactly three records, so out.size() / 3 is the step index and the styles
        // cycle 1, 2, 3, 4. For example, at 15 records the sixth step uses 1 + 5 % 4 = 2.
        const int style = 1 + static_cast<int>(out.size() / 3 % 4);
        out.push_back(g.Modes(4, style, 1));
        out.push_back(g.Colors());
        const int left = g.Between(-10, 420), corner = g.Between(0, 60);
        // Top sits corner pixels away from left, above it while left exceeds corner. For example,
        // left 100 with corner 30 gives top 70, and left 20 gives top 50.
        const int top = left > corner ? left - corner : left + corner;
        // Width and height are 1 to 200, so these boxes are never inverted.
        const int right = left + g.Between(1, 200), bottom = top + g.Between(1, 200);
        out.push_back(DrawRecord(grShape, acRoundRect)
                          .Set(BoxLayout{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                                         static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)}));
    }));
    // Ellipses 1 to 8 pixels wide or high, thin and tall or flat, where
    // the ends of the outline follow their own rules.
    all.push_back(Make("thin ellipses", seed + 13, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        out.push_back(g.Modes(4, 0, g.OneIn(2) ? 1 : 0));
        out.push_back(g.Colors());
        // Half of these ellipses are tiny in both directions, and the rest are 9 to 470 long.
        const int thin = g.Between(1, 8), length = g.OneIn(2) ? g.Between(1, 8) : g.Between(9, 470);
        out.push_back(g.ThinEllipse(thin, length));
    }));
    // Ellipses 1 to 8 rows high or columns wide under every mix mode in
    // turn, solid or dashed, where a pixel the outline draws twice shows.
    all.push_back(Make("flat ellipses", seed + 14, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // There are three records per step here too, so mix modes 0 to 15 cycle one per step.
        const int mode = static_cast<int>(out.size() / 3 % 16);
        out.push_back(g.Modes(mode, g.OneIn(2) ? 0 : g.Between(1, 4), g.OneIn(2) ? 1 : 0));
        out.push_back(g.Colors());
        // One ellipse in 8 is 301 to 32000 long. Since left is at most 636, the far edge stays
        // below 32767.
        const int thin = g.Between(1, 8), length = g.OneIn(8) ? g.Between(301, 32000) : g.Between(9, 300);
        out.push_back(g.ThinEllipse(thin, length));
    }));
    all.push_back(Make("fills", seed + 9, 400, [](Generator& g, std::vector<DrawRecord>& out) {
        // A quarter of the steps use a hatched brush, styles 2 to 7.
        out.push_back(g.Modes(4, 0, g.OneIn(4) ? g.Between(2, 7) : 0));
        out.push_back(g.Colors());
        if (g.OneIn(2))
            g.Stroke(out);
        else
            out.push_back(g.SmallBox(g.AnyShape()));
        // Every step ends with a fill at a point inside the canvas, after the outline the fill may
        // meet.
        out.push_back(g.Fill());
    }));
    all.push_back(Make("mix modes", seed + 10, 600, [](Generator& g, std::vector<DrawRecord>& out) {
        // Any of the 16 mix modes, with a pen style from 1 to 5 and a brush style from 1 to 7,
        // each chosen a quarter of the time.
        out.push_back(g.Modes(g.Between(0, 15), g.OneIn(4) ? g.Between(1, 5) : 0, g.OneIn(4) ? g.Between(1, 7) : 0));
        out.push_back(g.Colors());
        out.push_back(g.Width(g.OneIn(2) ? 1 : g.Between(2, 12)));
        // The four kinds of drawing are equally likely.
        switch (g.Between(0, 3)) {
        case 0: g.Stroke(out); break;
        case 1: out.push_back(g.Line()); break;
        case 2: out.push_back(g.Fill()); break;
        default: out.push_back(g.SmallBox(g.AnyShape())); break;
        }
    }));
    all.push_back(Make("recolours", seed + 11, 400, [](Generator& g, std::vector<DrawRecord>& out) {
        out.push_back(g.Colors());
        out.push_back(g.SmallBox(g.AnyShape()));
        // One to four recolour records follow each box.
        for (int n = g.Between(1, 4); n > 0; --n)
            out.push_back(g.Recolor());
    }));
    return all;
}

}
