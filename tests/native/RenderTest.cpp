// The raster renderer's algorithms against slow exact references, and the
// canvas's promises: clipping changes nothing inside the canvas, every
// coordinate and pen width a record can hold stays safe and bounded, and the
// dirty box covers every pixel that changed.
#include "OutlineRing.h"
#include "EllipseSpans.h"
#include "GeneratedDrawings.h"
#include "RasterCanvas.h"
#include "ReplayEngine.h"
#include "ThinLine.h"
#include "WideLine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kritz::render {
namespace {

// The pixel GDI picks at step i of a 1-pixel line: the minor coordinate
// nearest the true line, the smaller one on an exact half. Exact in
// integers: compare twice the distances of the two neighbouring rows.
Point SlowPixel(Point from, Point to, std::int64_t i)
{
    const std::int64_t dx = to.x - from.x, dy = to.y - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const std::int64_t along = major > 0 ? i : -i;
    // The true minor offset is minor * along / major; scaled by |major|.
    const std::int64_t scaled = minor * along * (major > 0 ? 1 : -1);
    const std::int64_t m = std::llabs(major);
    std::int64_t below = scaled >= 0 ? scaled / m : -((-scaled + m - 1) / m);
    const std::int64_t upperDistance = 2 * (scaled - below * m);  // to `below`, times 2|major|
    const std::int64_t lowerDistance = 2 * ((below + 1) * m - scaled);
    const std::int64_t offset = upperDistance <= lowerDistance ? below : below + 1;
    return xMajor ? Point{from.x + along, from.y + offset} : Point{from.x + offset, from.y + along};
}

TEST(ThinLine, EveryStepOnEverySlopeMatchesTheExactNearestPixel)
{
    const Point from{3, -2};
    for (std::int64_t dx = -24; dx <= 24; ++dx) {
        for (std::int64_t dy = -24; dy <= 24; ++dy) {
            const Point to{from.x + dx, from.y + dy};
            const ThinLine line(from, to);
            ASSERT_EQ(line.Steps(), std::max(std::llabs(dx), std::llabs(dy)));
            for (std::int64_t i = 0; i < line.Steps(); ++i) {
                const Point want = SlowPixel(from, to, i);
                ASSERT_EQ(line.At(i), want) << "to (" << dx << ", " << dy << ") step " << i;
            }
        }
    }
}

// Drawing a line clipped to a box gives exactly the pixels of the whole line
// that fall in the box, for lines that cross it, graze it, miss it, and for
// ends at the extremes of 32-bit coordinates (checked step by step at the
// box's edges, since such a line has billions of steps).
TEST(ThinLine, ClippingKeepsExactlyThePixelsInsideTheBox)
{
    const Box box{-5, 7, 41, 30};
    constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
    const std::vector<std::pair<Point, Point>> lines{
        {{-30, 0}, {70, 40}}, {{60, 29}, {-20, 7}},   {{10, -100}, {13, 200}}, {{-5, 6}, {41, 30}},
        {{40, 60}, {-6, 6}},  {{-50, 18}, {90, 19}},  {{0, 0}, {3, 3}},        {{Min, Min}, {Max, Max}},
        {{Max, Min + 40}, {Min, Max}}, {{Min, 20}, {Max, 21}}, {{17, Max}, {18, Min}}, {{Min, Max}, {Max, Min + 30}},
    };
    for (const auto& [from, to] : lines) {
        const ThinLine line(from, to);
        std::vector<std::int64_t> drawn;
        line.ForEachInside(box, [&](std::int64_t x, std::int64_t y, std::int64_t step) {
            ASSERT_TRUE(box.Contains(x, y));
            ASSERT_EQ(line.At(step), (Point{x, y}));
            drawn.push_back(step);
        });
        const ThinLine::StepRange range = line.StepsInside(box);
        if (line.Steps() < 1000) {
            std::vector<std::int64_t> expected;
            for (std::int64_t i = 0; i < line.Steps(); ++i) {
                if (box.Contains(line.At(i).x, line.At(i).y))
                    expected.push_back(i);
            }
            EXPECT_EQ(drawn, expected);
        } else {
            ASSERT_FALSE(drawn.empty()) << from.x << "," << from.y << " to " << to.x << "," << to.y;
            EXPECT_EQ(static_cast<std::int64_t>(drawn.size()), range.last - range.first);
            // Just outside the range, the pixels are outside the box.
            if (range.first > 0) {
                EXPECT_FALSE(box.Contains(line.At(range.first - 1).x, line.At(range.first - 1).y));
            }
            if (range.last < line.Steps()) {
                EXPECT_FALSE(box.Contains(line.At(range.last).x, line.At(range.last).y));
            }
        }
    }
}

// The rows of an ellipse by walking its lower right quarter pixel by pixel,
// as GDI does, from the right end of the middle row: with a = width - 1 and
// b = height - 1 the walk keeps an error and two increments, steps a column
// in where twice the error reaches the column increment and a row out where
// it is at most the row increment, and stops once it passes the middle
// column. The other quarters mirror it.
std::vector<Span> SlowEllipse(std::int64_t width, std::int64_t height)
{
    const std::int64_t a = width - 1, b = height - 1;
    if (a < 2 || b < 2)
        return std::vector<Span>(static_cast<std::size_t>(height), Span{0, width});
    std::int64_t dx = 4 * b * b * (1 - a), dy = 4 * a * a * (1 + b % 2);
    std::int64_t error = dx + dy + a * a * (b % 2);
    std::map<std::int64_t, std::int64_t> reach;  // the rightmost column of each row below the middle
    for (std::int64_t x = a, y = height / 2; x >= width / 2;) {
        reach.try_emplace(y, x);
        const std::int64_t twice = 2 * error;
        if (twice >= dx) {
            --x;
            dx += 8 * b * b;
            error += dx;
        }
        if (twice <= dy) {
            ++y;
            dy += 8 * a * a;
            error += dy;
        }
    }
    std::vector<Span> rows;
    for (std::int64_t r = 0; r < height; ++r) {
        const auto found = reach.find(r >= height / 2 ? r : height - 1 - r);
        rows.push_back(found == reach.end() ? Span{} : Span{a - found->second, found->second + 1});
    }
    return rows;
}

// Every small box, and a few large, thin and flat ones, row by row.
TEST(EllipseSpans, EveryRowMatchesTheWalk)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> sizes{{640, 480}, {1000, 37}, {37, 2000}, {3001, 2999},
                                                             {4, 3000},  {2500, 6},  {5, 4097}, {1921, 1081}};
    for (std::int64_t w = 1; w <= 72; ++w) {
        for (std::int64_t h = 1; h <= 72; ++h)
            sizes.emplace_back(w, h);
    }
    for (const auto& [w, h] : sizes) {
        const EllipseSpans ellipse(w, h);
        const std::vector<Span> want = SlowEllipse(w, h);
        for (std::int64_t r = 0; r < h; ++r) {
            const Span got = ellipse.Row(r), expected = want[static_cast<std::size_t>(r)];
            ASSERT_EQ(got.IsEmpty(), expected.IsEmpty()) << w << "x" << h << " row " << r;
            if (!got.IsEmpty()) {
                ASSERT_EQ(got, expected) << w << "x" << h << " row " << r;
            }
        }
    }
}

// Shapes measured on GDI, as the widths of the rows from the top to the
// middle: a thin tall ellipse loses its tips, a flat one rounds its top row
// by the columns, a narrow one's walk climbs one row per column near its
// top, boxes two pixels thin are full, and where the walk turns from steep
// to flat a row may keep a pixel fewer or one more than the one nearest
// the curve.
TEST(EllipseSpans, MeasuredShapes)
{
    const struct {
        std::int64_t width, height;
        std::vector<std::int64_t> rows;
    } cases[] = {
        {3, 10, {0, 1, 3, 3, 3}}, {20, 3, {14, 20}},          {7, 5, {3, 7, 7}},     {12, 4, {8, 12}},
        {10, 11, {4, 6, 8, 10, 10, 10}}, {2, 5, {2, 2, 2}},   {40, 2, {40}},         {9, 26, {1, 3, 5, 7, 7}},
        {5, 7, {1, 3, 5, 5}},     {11, 8, {5, 7, 9, 11}},     {19, 10, {9, 13, 15, 17, 19}},
        {38, 21, {12, 20, 24, 28, 30, 34, 34, 36, 38, 38, 38}},
        {31, 29, {7, 13, 17, 19, 21, 23, 25, 27, 29, 29, 29, 31, 31, 31, 31}},
    };
    for (const auto& c : cases) {
        const EllipseSpans ellipse(c.width, c.height);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const Span s = ellipse.Row(static_cast<std::int64_t>(r));
            const std::int64_t width = s.IsEmpty() ? 0 : s.right - s.left;
            EXPECT_EQ(width, c.rows[r]) << c.width << "x" << c.height << " row " << r;
            if (width > 0) {
                EXPECT_EQ(s.left, (c.width - width) / 2) << c.width << "x" << c.height << " row " << r;
            }
        }
    }
}

// The top row of thin tall ellipses as measured on GDI: an even width keeps
// its two middle columns up to the last row whose pixel centres lie inside
// the curve, an odd one ends its tip where its walk reaches the middle.
TEST(EllipseSpans, MeasuredTipsOfThinTallEllipses)
{
    const struct {
        std::int64_t width, height, top;
    } cases[] = {
        {4, 5, 0},    {4, 7, 1},    {4, 35, 1},   {4, 36, 2},  {4, 71, 3},   {4, 596, 18}, {6, 19, 0},
        {6, 20, 1},   {6, 100, 2},  {6, 599, 7},  {8, 39, 0},  {8, 40, 1},   {8, 196, 2},  {8, 586, 4},
        {3, 100, 14}, {5, 600, 19}, {7, 300, 4},
    };
    for (const auto& c : cases) {
        const EllipseSpans ellipse(c.width, c.height);
        std::int64_t top = 0;
        while (top < c.height && ellipse.Row(top).IsEmpty())
            ++top;
        EXPECT_EQ(top, c.top) << c.width << "x" << c.height;
        const std::int64_t middle = 2 - c.width % 2;
        EXPECT_EQ(ellipse.Row(top), (Span{(c.width - middle) / 2, (c.width + middle) / 2})) << c.width << "x" << c.height;
    }
}

// Ellipses as wide as 32-bit coordinates allow: rows stay inside the box,
// symmetric, and widen towards the middle.
TEST(EllipseSpans, HugeEllipsesStayExactAndSymmetric)
{
    constexpr std::int64_t Huge = std::int64_t{1} << 32;
    for (const auto& [w, h] : {std::pair{Huge - 1, Huge - 1}, {Huge - 1, 3}, {5, Huge - 2}, {65536, 40000}}) {
        const EllipseSpans ellipse(w, h);
        std::int64_t previous = 0;
        for (const std::int64_t r : std::set<std::int64_t>{0, 1, 2, h / 7, h / 3, (h - 1) / 2}) {
            const Span s = ellipse.Row(r);
            if (s.IsEmpty() || r > (h - 1) / 2)
                continue;
            EXPECT_GE(s.left, 0);
            EXPECT_LE(s.right, w);
            EXPECT_EQ(s.left, w - s.right) << w << "x" << h << " row " << r;
            EXPECT_EQ(ellipse.Row(h - 1 - r), s);
            EXPECT_GE(s.right - s.left, previous);
            previous = s.right - s.left;
        }
        EXPECT_EQ(ellipse.Row((h - 1) / 2), (Span{0, w}));
    }
}

// Whether pixel (x, y) is in a wide line, tested on its own: in the dot at
// either end, or inside the body's corners by a crossing count in which an
// edge holds its upper end and a pixel on the right-hand crossing is out.
bool SlowWideLineHas(Point from, Point to, std::int64_t width, std::array<Point, 4> corners, std::int64_t x,
                     std::int64_t y)
{
    const EllipseSpans dot(width, width);
    for (const Point p : {from, to}) {
        const std::int64_t r = y - (p.y - width / 2);
        if (r >= 0 && r < width) {
            const Span s = dot.Row(r);
            if (x >= s.left + p.x - width / 2 && x < s.right + p.x - width / 2)
                return true;
        }
    }
    if (from == to)
        return false;
    int crossings = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        Point a = corners[i], b = corners[(i + 1) % 4];
        if (a.y > b.y)
            std::swap(a, b);
        if (y >= a.y && y < b.y && a.x * (b.y - a.y) + (y - a.y) * (b.x - a.x) <= x * (b.y - a.y))
            ++crossings;
    }
    return crossings % 2 == 1;
}

// The body's corners as measured on GDI, in floating point: the line taken
// downwards; level and upright, the pen's width across, centred as the dots
// are; slanted, the normal of half the width, rounded half away from zero
// on the near side, one pixel beyond its whole part on the far side.
std::array<Point, 4> BodyCorners(Point from, Point to, std::int64_t width)
{
    if (to.y < from.y || (to.y == from.y && to.x < from.x))
        std::swap(from, to);
    const double dx = double(to.x - from.x), dy = double(to.y - from.y), length = std::hypot(dx, dy);
    const double nx = -dy / length * double(width) / 2, ny = dx / length * double(width) / 2;
    const auto beyond = [](double v) { return v == 0 ? 0 : std::int64_t(v > 0 ? -std::floor(v) - 1 : std::floor(-v) + 1); };
    Point a{std::llround(nx), std::llround(ny)};
    Point b{beyond(nx), beyond(ny)};
    if (dx == 0 || dy == 0) {
        a = {dx == 0 ? -width / 2 : 0, dy == 0 ? width - width / 2 : 0};
        b = {dx == 0 ? width - width / 2 : 0, dy == 0 ? -width / 2 : 0};
    }
    return {Point{from.x + a.x, from.y + a.y}, Point{to.x + a.x, to.y + a.y}, Point{to.x + b.x, to.y + b.y},
            Point{from.x + b.x, from.y + b.y}};
}

TEST(WideLine, EveryPixelMatchesTheDotsAndTheBodyTestedOnItsOwn)
{
    const Point from{5, -3};
    for (std::int64_t width = 2; width <= 23; width += 3) {
        for (const Point d : {Point{0, 0}, Point{19, 0}, Point{-19, 0}, Point{0, 17}, Point{0, -17}, Point{13, 13},
                              Point{12, -16}, Point{-5, -12}, Point{-21, 8}, Point{3, 25}, Point{24, -1},
                              Point{-24, 10}, Point{55642, 2}}) {
            const Point to{from.x + d.x, from.y + d.y};
            const WideLine line(from, to, width);
            // A dot has no body, and no direction to give one.
            const std::array<Point, 4> corners = from == to ? std::array<Point, 4>{} : BodyCorners(from, to, width);
            for (std::int64_t y = line.Top() - 2; y < line.Bottom() + 2; ++y) {
                const WideLine::Spans row = line.Row(y);
                ASSERT_TRUE((y >= line.Top() && y < line.Bottom()) || row.count == 0);
                for (std::int64_t x = from.x - 3 * width - 30; x <= from.x + 3 * width + 30; ++x) {
                    bool drawn = false;
                    for (int i = 0; i < row.count; ++i)
                        drawn = drawn || (x >= row.span[i].left && x < row.span[i].right);
                    ASSERT_EQ(drawn, SlowWideLineHas(from, to, width, corners, x, y))
                        << "width " << width << " to (" << d.x << ", " << d.y << ") at (" << x << ", " << y << ")";
                }
                for (int i = 1; i < row.count; ++i)
                    ASSERT_LT(row.span[i - 1].right, row.span[i].left) << "spans overlap or touch";
            }
        }
    }
}

// Rows measured on GDI, from (0, 0): the body reaches one pixel further on
// one side on a diagonal, a 3-4-5 line whose normal lands on a half widens,
// a dot can stand apart from the body, and a level odd pen is centred.
TEST(WideLine, MeasuredRows)
{
    const struct {
        std::int64_t width;
        Point to;
        std::int64_t y, left, right, pixels;
    } cases[] = {
        {3, {20, 20}, -1, 0, 3, 3},     {3, {20, 20}, 0, -1, 4, 5},    {3, {20, 20}, 10, 8, 14, 6},
        {3, {20, 20}, 19, 17, 21, 4},   {5, {12, -16}, -14, 7, 15, 8}, {5, {12, -16}, -9, 4, 12, 8},
        {5, {12, -16}, 0, -2, 5, 7},    {14, {-20, 7}, 13, -22, -14, 7}, {14, {-20, 7}, 0, -22, 7, 29},
        {3, {20, 0}, -1, 0, 21, 21},    {3, {20, 0}, 1, 0, 21, 21},
    };
    for (const auto& c : cases) {
        const WideLine::Spans row = WideLine({0, 0}, c.to, c.width).Row(c.y);
        ASSERT_GT(row.count, 0);
        std::int64_t pixels = 0;
        for (int i = 0; i < row.count; ++i)
            pixels += row.span[i].right - row.span[i].left;
        EXPECT_EQ(row.span[0].left, c.left) << c.width << " to " << c.to.x << "," << c.to.y << " row " << c.y;
        EXPECT_EQ(row.span[row.count - 1].right, c.right) << c.width << " to " << c.to.x << "," << c.to.y << " row " << c.y;
        EXPECT_EQ(pixels, c.pixels) << c.width << " to " << c.to.x << "," << c.to.y << " row " << c.y;
    }
}

// The rows a wide line covers at column 32, measured on GDI: long, nearly
// level lines whose normal falls a hair short of a half, and lines along
// 3-4-5 and 5-12-13 triangles whose normal lands exactly on a whole or a
// half pixel, in every direction.
TEST(WideLine, MeasuredColumns)
{
    const struct {
        std::int64_t width;
        Point from, to;
        std::int64_t top, bottom;
    } cases[] = {
        {3, {-29797, 31}, {25845, 33}, 31, 33},  {3, {-17236, 29}, {13486, 35}, 31, 33},
        {5, {-31303, 25}, {30693, 39}, 30, 34},  {7, {-12875, 30}, {7592, 34}, 29, 35},
        {13, {-31083, 29}, {5856, 35}, 28, 40},  {21, {-18675, 31}, {5610, 33}, 22, 42},
        {21, {-30144, 30}, {32672, 34}, 21, 41}, {5, {35, 28}, {29, 36}, 28, 37},
        {5, {23, 20}, {41, 44}, 27, 36},         {10, {44, 23}, {20, 41}, 26, 39},
        {15, {41, 44}, {23, 20}, 18, 45},        {26, {20, 27}, {44, 37}, 17, 46},
        {30, {56, 14}, {8, 50}, 14, 52},         {39, {20, 27}, {44, 37}, 10, 53},
    };
    for (const auto& c : cases) {
        const WideLine line(c.from, c.to, c.width);
        std::int64_t top = -1, bottom = -1;
        for (std::int64_t y = line.Top(); y < line.Bottom(); ++y) {
            const WideLine::Spans row = line.Row(y);
            for (int i = 0; i < row.count; ++i) {
                if (row.span[i].left <= 32 && 32 < row.span[i].right) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        EXPECT_EQ(top, c.top) << c.width << " from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(bottom, c.bottom) << c.width << " from " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

// The ring's steps against its pixels sorted by their angle around the
// centre, counterclockwise on the screen from the right; pixels at the same
// angle on the middle row go from right to left.
TEST(OutlineRing, StepsFollowTheAngleAroundTheCentre)
{
    for (std::int64_t w = 3; w <= 40; ++w) {
        for (std::int64_t h = 3; h <= 40; ++h) {
            const EllipseSpans ellipse(w, h);
            const OutlineRing ring(ellipse, (h - 1) / 2, 0, h);
            struct Pixel {
                double angle;
                std::int64_t x, step;
            };
            std::vector<Pixel> pixels;
            for (std::int64_t r = 0; r < h; ++r) {
                const auto row = ring.Row(r);
                for (const Span s : {row.left, row.right}) {
                    for (std::int64_t x = s.left; x < s.right; ++x) {
                        double angle = std::atan2(double(h - 1 - 2 * r), double(2 * x - (w - 1)));
                        if (angle < 0)
                            angle += 2 * std::acos(-1.0);
                        pixels.push_back({angle, x, ring.Step(r, x)});
                    }
                }
            }
            std::sort(pixels.begin(), pixels.end(),
                      [](const Pixel& a, const Pixel& b) { return a.angle != b.angle ? a.angle < b.angle : a.x > b.x; });
            for (std::size_t i = 0; i < pixels.size(); ++i)
                ASSERT_EQ(pixels[i].step, static_cast<std::int64_t>(i)) << w << "x" << h << " at x " << pixels[i].x;
        }
    }
}

// The ring walked pixel by pixel in the order OutlineRing documents, each
// row's pixels by the inside rule: the slow reference for its steps. Each
// row keeps its ring pixels as (x, step), left to right.
std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> WalkedRing(const EllipseSpans& shape,
                                                                           std::int64_t middle)
{
    const std::int64_t w = shape.Width(), h = shape.Height(), half = w / 2;
    std::vector<std::vector<std::int64_t>> xs(static_cast<std::size_t>(h));
    for (std::int64_t r = 0; r < h; ++r) {
        const Span row = shape.Row(r);
        const Span above = r > 0 ? shape.Row(r - 1) : Span{};
        const Span below = r + 1 < h ? shape.Row(r + 1) : Span{};
        const auto inside = [&](std::int64_t x) {
            return x > row.left && x + 1 < row.right && x >= above.left && x < above.right && x >= below.left &&
                   x < below.right;
        };
        // From each end up to the first pixel inside.
        auto& ring = xs[static_cast<std::size_t>(r)];
        std::int64_t x = row.left;
        for (; x < row.right && !inside(x); ++x)
            ring.push_back(x);
        const auto leftPart = static_cast<std::ptrdiff_t>(ring.size());
        for (std::int64_t end = row.right - 1; end > x && !inside(end); --end)
            ring.push_back(end);
        std::reverse(ring.begin() + leftPart, ring.end());
    }
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> ring(static_cast<std::size_t>(h));
    std::int64_t step = 0;
    const auto walk = [&](std::int64_t r, bool right, bool leftward) {
        auto row = xs[static_cast<std::size_t>(r)];
        if (leftward)
            std::reverse(row.begin(), row.end());
        for (const std::int64_t x : row) {
            if ((x >= half) == right)
                ring[static_cast<std::size_t>(r)].push_back({x, step++});
        }
    };
    for (std::int64_t r = middle; r >= 0; --r)
        walk(r, true, true);
    for (std::int64_t r = 0; r <= middle; ++r)
        walk(r, false, true);
    for (std::int64_t r = middle + 1; r < h; ++r)
        walk(r, false, false);
    for (std::int64_t r = h - 1; r > middle; --r)
        walk(r, true, false);
    for (auto& row : ring)
        std::sort(row.begin(), row.end());
    return ring;
}

// A ring made for a few rows, as a canvas makes it for the rows it shows,
// counts the rows it does not visit without walking them: every pixel of
// its rows gets the step of the walk over every pixel, for ellipses of every
// small size and huge, thin, flat and round ones, from a window of one row
// anywhere and of a few rows across the middle.
TEST(OutlineRing, WindowGivesEveryPixelTheStepOfTheWholeWalk)
{
    const auto check = [](std::int64_t w, std::int64_t h, const std::vector<std::int64_t>& windowStarts,
                          std::int64_t windowRows) {
        const EllipseSpans ellipse(w, h);
        const std::int64_t middle = (h - 1) / 2;
        const auto walked = WalkedRing(ellipse, middle);
        for (const std::int64_t first : windowStarts) {
            const std::int64_t last = std::min(first + windowRows, h);
            const OutlineRing ring(ellipse, middle, first, last);
            for (std::int64_t r = first; r < last; ++r) {
                const auto& want = walked[static_cast<std::size_t>(r)];
                const auto row = ring.Row(r);
                ASSERT_EQ((row.left.right - row.left.left) + std::max<std::int64_t>(0, row.right.right - row.right.left),
                          static_cast<std::int64_t>(want.size()))
                    << w << "x" << h << " row " << r;
                for (const auto& [x, step] : want) {
                    ASSERT_TRUE((x >= row.left.left && x < row.left.right) || (x >= row.right.left && x < row.right.right))
                        << w << "x" << h << " row " << r << " x " << x;
                    ASSERT_EQ(ring.Step(r, x), step) << w << "x" << h << " window from " << first << ", row " << r
                                                     << " x " << x;
                }
            }
        }
    };
    for (std::int64_t w = 1; w <= 34; ++w) {
        for (std::int64_t h = 1; h <= 34; ++h) {
            std::vector<std::int64_t> every(static_cast<std::size_t>(h));
            for (std::int64_t r = 0; r < h; ++r)
                every[static_cast<std::size_t>(r)] = r;
            check(w, h, every, 1);
        }
    }
    const std::pair<std::int64_t, std::int64_t> large[] = {
        {65535, 65535}, {63000, 63000}, {65535, 3}, {3, 65535}, {4, 65535}, {2, 40000}, {1, 30000},
        {800, 65535}, {65535, 800}, {20001, 60000}, {257, 129}, {1000, 999}, {31, 5000}, {5000, 31},
    };
    for (const auto& [w, h] : large) {
        const std::int64_t middle = (h - 1) / 2;
        std::vector<std::int64_t> starts{0, h - 1, middle - 2, middle + 1};
        for (std::int64_t k = 1; k < 16; ++k)
            starts.push_back(h * k / 16);
        for (std::int64_t r = 1; r < 64; r += 3)
            starts.push_back(r);
        starts.erase(std::remove_if(starts.begin(), starts.end(), [&](std::int64_t r) { return r < 0 || r >= h; }),
                     starts.end());
        check(w, h, starts, 5);
    }
}

// A dash-dot-dot ring as GDI draws it on a 41 x 31 box: the pattern starts
// at the right end of the middle row and runs up the right side first.
TEST(OutlineRing, DashedOutlineMatchesGdi)
{
    RasterCanvas canvas(41, 31);
    TPen pen;
    pen.SetStyle(TPenStyle::psDashDotDot);
    TBrush brush;
    brush.SetStyle(TBrushStyle::bsClear);
    canvas.SetPen(pen);
    canvas.SetBrush(brush);
    canvas.Ellipse(0, 0, 41, 31);
    const std::pair<int, const char*> rows[] = {
        {0, "...............PPPPPPP...P..............."},
        {1, ".............PP...........PP............."},
        {15, "P.......................................P"},
        {30, ".................PPPPPPPPP..............."},
    };
    for (const auto& [y, want] : rows) {
        std::string got;
        for (int x = 0; x < 41; ++x)
            got += canvas.Pixel(x, y) == clBlack ? 'P' : '.';
        EXPECT_EQ(got, want) << "row " << y;
    }
}

// Dashed rounded rectangles as GDI draws them, each edge of the box read as
// a string: the pattern starts at the right end of the corner ellipse's
// middle row and runs up the right side first; a corner at most two pixels
// wide starts it at the right end of the top row, as a rectangle does.
TEST(OutlineRing, DashedRoundRectMatchesGdi)
{
    const struct {
        TPenStyle style;
        std::int32_t width, height, cornerWidth, cornerHeight;
        const char *top, *bottom, *left, *right;
    } cases[] = {
        {TPenStyle::psDash, 40, 30, 10, 8, "...PPPPPPPPPPPPPP......PPPPPPPPPPPPPP...",
         ".......PPPPPPPPPPPPPPPPPP......PPPPPP...", "..PP......PPPPPPPPPPPPPPPPPP..",
         "..PPPPPPPPPP......PPPPPPPPPP.."},
        {TPenStyle::psDashDotDot, 60, 25, 20, 12, "......PPPPPPP...PPP...PPP...PPPPPPPPP...PPP...PPP...PP......",
         "........PPP...PPP...PPPPPPPPP...PPP...PPP...PPPPPPPPP.......", "....PPP...PPP...PPPPP....",
         "....PPPPPPPP...PPP......."},
        {TPenStyle::psDashDot, 9, 9, 4, 4, ".PPPPPPP.", ".PPP.....", ".P.......", ".PPPPP..."},
        {TPenStyle::psDashDotDot, 12, 16, 2, 7, "...PPPPPPPPP", "PPPPPPP...PP", ".PPP...PPP...PPP", "PPPPP...PPP...PP"},
    };
    for (const auto& c : cases) {
        RasterCanvas canvas(c.width, c.height);
        TPen pen;
        pen.SetStyle(c.style);
        TBrush brush;
        brush.SetStyle(TBrushStyle::bsClear);
        canvas.SetPen(pen);
        canvas.SetBrush(brush);
        canvas.RoundRect(0, 0, c.width, c.height, c.cornerWidth, c.cornerHeight);
        const auto edge = [&](std::int32_t length, auto pixel) {
            std::string got;
            for (std::int32_t i = 0; i < length; ++i)
                got += pixel(i) == clBlack ? 'P' : '.';
            return got;
        };
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " corner " +
                     std::to_string(c.cornerWidth) + "x" + std::to_string(c.cornerHeight));
        EXPECT_EQ(edge(c.width, [&](std::int32_t x) { return canvas.Pixel(x, 0); }), c.top);
        EXPECT_EQ(edge(c.width, [&](std::int32_t x) { return canvas.Pixel(x, c.height - 1); }), c.bottom);
        EXPECT_EQ(edge(c.height, [&](std::int32_t y) { return canvas.Pixel(0, y); }), c.left);
        EXPECT_EQ(edge(c.height, [&](std::int32_t y) { return canvas.Pixel(c.width - 1, y); }), c.right);
    }
}

// A dashed rounded rectangle on a canvas that shows one band of its rows
// draws exactly those rows of the whole, where the rows above and below are
// counted without being walked: for many sizes and corners, each band of
// three rows in turn, with a brush under the gaps.
TEST(OutlineRing, DashedRoundRectBandMatchesTheWhole)
{
    TPen pen;
    pen.SetColor(0x0000FF);
    TBrush brush;
    brush.SetColor(0x00FF00);
    for (const TPenStyle style : {TPenStyle::psDash, TPenStyle::psDashDotDot}) {
        pen.SetStyle(style);
        for (std::int32_t w = 3; w <= 43; w += 4) {
            for (std::int32_t h = 3; h <= 43; h += 5) {
                for (const std::int32_t cw : {3, 4, w / 2, w - 1, w}) {
                    for (const std::int32_t ch : {3, 6, h / 3, h - 2, h}) {
                        RasterCanvas whole(w, h);
                        whole.SetPen(pen);
                        whole.SetBrush(brush);
                        whole.RoundRect(0, 0, w, h, cw, ch);
                        for (std::int32_t top = 0; top < h; top += 3) {
                            RasterCanvas band(w, 3);
                            band.SetPen(pen);
                            band.SetBrush(brush);
                            band.RoundRect(0, -top, w, h - top, cw, ch);
                            for (std::int32_t y = top; y < std::min(top + 3, h); ++y) {
                                for (std::int32_t x = 0; x < w; ++x) {
                                    ASSERT_EQ(band.Pixel(x, y - top), whole.Pixel(x, y))
                                        << w << "x" << h << " corner " << cw << "x" << ch << " at (" << x << ", " << y
                                        << ")";
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

// A region clipped to the drawing: the part inside, or the empty box where
// none is, so that no caller can take a negative width or height from it.
TEST(Box, IntersectionIsThePartInsideOrTheEmptyBox)
{
    const Box drawing{100, 50, 300, 250};
    const struct {
        const char* what;
        Box region;
        Box expected;
    } cases[] = {
        {"left of it, rows overlapping", {10, 60, 90, 80}, {}},
        {"right of it, rows overlapping", {310, 60, 400, 80}, {}},
        {"above it, columns overlapping", {120, 0, 200, 40}, {}},
        {"below it, columns overlapping", {120, 260, 200, 300}, {}},
        {"fully outside, off a corner", {400, 300, 500, 400}, {}},
        {"touching its right edge", {300, 60, 320, 80}, {}},
        {"zero size inside it", {150, 150, 150, 150}, {}},
        {"zero width inside it", {150, 60, 150, 80}, {}},
        {"upside down inside it", {200, 200, 150, 150}, {}},
        {"across its left edge", {50, 60, 120, 80}, {100, 60, 120, 80}},
        {"across its bottom right corner", {250, 200, 350, 300}, {250, 200, 300, 250}},
        {"inside it", {110, 60, 120, 80}, {110, 60, 120, 80}},
        {"around it", {0, 0, 1000, 1000}, drawing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Box& got : {c.region.Intersected(drawing), drawing.Intersected(c.region)}) {
            EXPECT_EQ(got, c.expected);
            EXPECT_GE(got.Width(), 0);
            EXPECT_GE(got.Height(), 0);
        }
    }
}

// A rounded rectangle whose corner is a thin tall ellipse loses the corner's
// tip rows across its whole width, as measured on GDI: the top row stays
// empty and the next is the box less the corner's width plus one.
TEST(RasterCanvas, RoundRectWithAThinTallCornerLosesItsTopRow)
{
    RasterCanvas canvas(640, 480);
    canvas.RoundRect(192, 324, 391, 12392, 67, 12200);
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(canvas.Pixel(x, 324), clWhite) << x;
        EXPECT_EQ(canvas.Pixel(x, 325), x >= 225 && x < 358 ? clBlack : clWhite) << x;
    }
}

// A rounded rectangle whose corner is at most two pixels wide or high is a
// rectangle, as measured on GDI: under a mix mode its brush stays inside the
// outline rather than under it too, and without a pen it leaves the box's
// right column and bottom row, whatever the corner's sign.
TEST(RasterCanvas, RoundRectWithACornerOfAtMostTwoPixelsIsARectangle)
{
    const struct {
        std::int32_t width, height, cornerWidth, cornerHeight;
    } cases[] = {{40, 30, 2, 50}, {40, 30, 60, 1}, {5, 6, 0, 0}, {40, 30, -2, 9}, {3, 30, 7, -2}, {4, 4, 80, 2}};
    for (const auto& c : cases) {
        for (const TPenStyle style : {TPenStyle::psSolid, TPenStyle::psDot, TPenStyle::psClear}) {
            TPen pen;
            pen.SetStyle(style);
            pen.SetMode(TPenMode::pmXor);
            pen.SetColor(0x00C0FF);
            TBrush brush;
            brush.SetColor(0x3050A0);
            RasterCanvas round(50, 40), square(50, 40);
            for (RasterCanvas* canvas : {&round, &square}) {
                canvas->SetPen(pen);
                canvas->SetBrush(brush);
            }
            round.RoundRect(3, 2, 3 + c.width, 2 + c.height, c.cornerWidth, c.cornerHeight);
            square.Rectangle(3, 2, 3 + c.width, 2 + c.height);
            EXPECT_TRUE(std::ranges::equal(round.Pixels(), square.Pixels()))
                << c.width << "x" << c.height << " corner " << c.cornerWidth << "x" << c.cornerHeight << " style "
                << static_cast<int>(style);
        }
    }
}

// Outlines as measured on GDI where its walk draws pixels twice: under
// pmNot a pixel drawn twice comes back white, and a dash pattern crosses it
// twice. A box of odd height draws the ends of its middle row twice but for
// the outermost pixel, the lower half's dashes running on after the second
// visit of the left end; an ellipse at most two pixels thin walks as a
// rectangle's outline does, from the right end of the top row, and one
// pixel thin goes out and back. '#' is the pen, '.' the brush.
TEST(RasterCanvas, PixelsTheOutlineDrawsTwiceAsMeasured)
{
    constexpr TColor Brush = 0x0000FF;
    const struct {
        bool roundRect;
        TPenMode mode;
        TPenStyle style;
        bool brush;
        std::vector<std::string> rows;
    } cases[] = {
        {false, TPenMode::pmNot, TPenStyle::psSolid, false, {"  ######  ", "#        #", "  ######  "}},
        {false, TPenMode::pmNot, TPenStyle::psSolid, false,
         {"             ######################################             ",
          "   ##########                                      ##########   ",
          "#                                                              #",
          "   ##########                                      ##########   ",
          "             ######################################             "}},
        {false, TPenMode::pmNot, TPenStyle::psSolid, false, {"#                   #"}},
        {false, TPenMode::pmNot, TPenStyle::psDash, false,
         {"#", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", "#", " ", " ", " "}},
        {true, TPenMode::pmCopy, TPenStyle::psDash, true,
         {"      ##########......############      ", "###...............................######",
          "      ...##################......#      "}},
        {true, TPenMode::pmCopy, TPenStyle::psDash, true,
         {"        ########......##########        ", "  ######........................######  ",
          "##....................................##", "  #..............................#####  ",
          "        .##################.....        "}},
        {false, TPenMode::pmCopy, TPenStyle::psDot, true, {"...###", "###..."}},
        {false, TPenMode::pmCopy, TPenStyle::psDashDotDot, false,
         {"##", "# ", "##", "##", "##", "##", "##", "##", " #", " #", " #", "# ", "# ", "# ", " #",
          " #", " #", "# ", "# ", "# ", " #", " #", " #", "# ", "# ", "# ", "##", "##", "##"}},
    };
    for (const auto& c : cases) {
        const auto width = static_cast<std::int32_t>(c.rows[0].size());
        const auto height = static_cast<std::int32_t>(c.rows.size());
        RasterCanvas canvas(width, height);
        TPen pen;
        pen.SetMode(c.mode);
        pen.SetStyle(c.style);
        TBrush brush;
        if (c.brush)
            brush.SetColor(Brush);
        else
            brush.SetStyle(TBrushStyle::bsClear);
        canvas.SetPen(pen);
        canvas.SetBrush(brush);
        if (c.roundRect)
            canvas.RoundRect(0, 0, width, height, width, height);
        else
            canvas.Ellipse(0, 0, width, height);
        for (std::int32_t y = 0; y < height; ++y) {
            std::string got;
            for (std::int32_t x = 0; x < width; ++x) {
                const TColor p = canvas.Pixel(x, y);
                got += p == clBlack ? '#' : p == Brush ? '.' : p == clWhite ? ' ' : '?';
            }
            EXPECT_EQ(got, c.rows[static_cast<std::size_t>(y)]) << width << "x" << height << " row " << y;
        }
    }
}

class StillClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return 0; }
};

// Every drawing of every kind, record by record: pixels that changed lie in
// the box TakeDirty reports and in their band's columns, and a record that
// changes nothing may report an empty box.
TEST(RasterCanvas, DirtyBoxCoversEveryChangedPixel)
{
    for (const drawings::Drawing& d : drawings::GeneratedDrawings()) {
        RasterCanvas canvas(drawings::CanvasWidth, drawings::CanvasHeight);
        StillClock clock;
        ReplayEngine engine(canvas, clock);
        canvas.TakeDirty();
        std::vector<std::uint32_t> before(canvas.Pixels().begin(), canvas.Pixels().end());
        for (const DrawRecord& r : d.records) {
            engine.PlayRecord(r);
            std::vector<Span> bands;
            const Box dirty = canvas.TakeDirty(&bands);
            const auto after = canvas.Pixels();
            for (std::size_t i = 0; i < after.size(); ++i) {
                if (after[i] == before[i])
                    continue;
                const auto x = static_cast<std::int64_t>(i % drawings::CanvasWidth);
                const auto y = static_cast<std::int64_t>(i / drawings::CanvasWidth);
                ASSERT_TRUE(dirty.Contains(x, y)) << d.kind << ": (" << x << ", " << y << ") changed outside the dirty box";
                const Span columns = bands[static_cast<std::size_t>(y / RasterCanvas::DirtyBandRows)];
                ASSERT_TRUE(x >= columns.left && x < columns.right)
                    << d.kind << ": (" << x << ", " << y << ") changed outside its band's columns";
            }
            before.assign(after.begin(), after.end());
        }
    }
}

// A small canvas shows exactly the window of a large one that it covers:
// every shape, line and fill, drawn with coordinates moved by the window's
// corner, clips to the same pixels. The corner is a multiple of 8, so that
// hatches line up.
TEST(RasterCanvas, ClippingToTheCanvasChangesNoPixelInside)
{
    constexpr int OffsetX = 96, OffsetY = 64;
    RasterCanvas large(drawings::CanvasWidth, drawings::CanvasHeight);
    RasterCanvas small(200, 150);
    for (const drawings::Drawing& d : drawings::GeneratedDrawings(7)) {
        if (d.kind == "fills" || d.kind == "recolours" || d.kind == "mix modes")
            continue;  // these read pixels the small canvas does not have
        StillClock clock;
        ReplayEngine onLarge(large, clock);
        // The small canvas's drawing is the large one's, moved.
        class Moved final : public ReplayCanvas {
        public:
            explicit Moved(ReplayCanvas& to) : m_to(to) {}
            void SetPen(const TPen& pen) override { m_to.SetPen(pen); }
            void SetBrush(const TBrush& brush) override { m_to.SetBrush(brush); }
            void MoveTo(std::int32_t x, std::int32_t y) override { m_to.MoveTo(x - OffsetX, y - OffsetY); }
            void LineTo(std::int32_t x, std::int32_t y) override { m_to.LineTo(x - OffsetX, y - OffsetY); }
            void Ellipse(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t e) override
            {
                m_to.Ellipse(a - OffsetX, b - OffsetY, c - OffsetX, e - OffsetY);
            }
            void Rectangle(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t e) override
            {
                m_to.Rectangle(a - OffsetX, b - OffsetY, c - OffsetX, e - OffsetY);
            }
            void RoundRect(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t e, std::int32_t w,
                           std::int32_t h) override
            {
                m_to.RoundRect(a - OffsetX, b - OffsetY, c - OffsetX, e - OffsetY, w, h);
            }
            void FloodFill(std::int32_t, std::int32_t, TColor) override {}
            TColor Pixel(std::int32_t, std::int32_t) override { return 0; }
            void SetPixel(std::int32_t, std::int32_t, TColor) override {}
            void FillRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
            Area Bounds() const override { return {0, 0, drawings::CanvasWidth, drawings::CanvasHeight}; }

        private:
            ReplayCanvas& m_to;
        } moved(small);
        ReplayEngine onSmall(moved, clock);
        for (const DrawRecord& r : d.records) {
            onLarge.PlayRecord(r);
            onSmall.PlayRecord(r);
        }
        for (int y = 0; y < small.Height(); ++y) {
            for (int x = 0; x < small.Width(); ++x) {
                ASSERT_EQ(small.Pixels()[static_cast<std::size_t>(y * small.Width() + x)],
                          large.Pixels()[static_cast<std::size_t>((y + OffsetY) * large.Width() + x + OffsetX)])
                    << d.kind << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// Shapes that reach the ends of 32-bit coordinates, and the widest pen,
// draw what falls on the canvas: a box around the canvas fills it with the
// brush, a line across it with the widest pen covers it.
TEST(RasterCanvas, ExtremeCoordinatesDrawTheirVisiblePart)
{
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr TColor Brush = 0x123456, Pen = 0x654321;
    const auto everywhere = [](const RasterCanvas& c, TColor color) {
        for (const std::uint32_t p : c.Pixels()) {
            if (p != color)
                return false;
        }
        return true;
    };
    TPen pen;
    pen.SetColor(Pen);
    TBrush brush;
    brush.SetColor(Brush);
    for (int shape = 0; shape < 3; ++shape) {
        RasterCanvas canvas(64, 48);
        canvas.SetPen(pen);
        canvas.SetBrush(brush);
        if (shape == 0)
            canvas.Rectangle(Min, Min, Max, Max);
        else if (shape == 1)
            canvas.Ellipse(Max, Max, Min, Min);
        else
            canvas.RoundRect(Min, Max, Max, Min, Max, Min);
        EXPECT_TRUE(everywhere(canvas, Brush)) << "shape " << shape;
    }
    pen.SetWidth(MaxPenWidth);
    RasterCanvas canvas(64, 48);
    canvas.SetPen(pen);
    canvas.MoveTo(Min, Min);
    canvas.LineTo(Max, Max);
    EXPECT_TRUE(everywhere(canvas, Pen));
    canvas.MoveTo(Max, Min);
    canvas.LineTo(Min, Max);
    canvas.FloodFill(Max, Min, Pen);
    canvas.FillRect(Max, Max, Min, Min);
    EXPECT_EQ(canvas.Pixel(Min, Max), 0xFFFFFFFFu) << "outside the canvas there is no pixel";
}

}
}
