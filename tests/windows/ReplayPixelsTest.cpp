// The replay's drawing on the GDI canvas, pixel by pixel, and the part of it
// that each present shows.
#include "GdiCanvas.h"
#include "GeneratedDrawings.h"
#include "ReplayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace kritz {
namespace {

using namespace saver;

using enum GroupId;
using enum ActionId;

// NowMs answers 0 on every call, so the engine given this clock sees no time pass between records.
class StillClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return 0; }
};

// Colour words keep red in the low byte, 0x00BBGGRR: 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;

// Each test gets a fresh 200 by 150 canvas with its drawing origin at the window's corner, so
// canvas and window coordinates are the same.
class Pixels : public ::testing::Test {
protected:
    StillClock clock;
    GdiCanvas canvas{200, 150, POINT{0, 0}};
    // Declared after canvas and clock, so both are built before the engine is handed them.
    ReplayEngine engine{canvas, clock};

    void Play(std::initializer_list<DrawRecord> records)
    {
        for (const DrawRecord& r : records)
            engine.PlayRecord(r);
    }
    static DrawRecord Colors(TColor pen, TColor brush)
    {
        return DrawRecord(grPen, acColors).Set(ColorsRecord{pen, brush});
    }
    static DrawRecord Modes(int penMode, int penStyle, int brushStyle)
    {
        // Each field is narrowed to a byte, so a value above 255 would wrap rather than reach the
        // engine unchanged.
        return DrawRecord(grPen, acDrawModes)
            .Set(DrawingModesRecord{std::uint8_t(penMode), std::uint8_t(penStyle), std::uint8_t(brushStyle)});
    }
    static DrawRecord Width(int width) { return DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{width}); }
    static DrawRecord Start(TColor c, int x, int y)
    {
        return DrawRecord(grPen, acStrokeStart).Set(ColorPointLayout{c, std::int16_t(x), std::int16_t(y)});
    }
    static DrawRecord To(TColor c, int x, int y)
    {
        return DrawRecord(grPen, acStrokeTo).Set(ColorPointLayout{c, std::int16_t(x), std::int16_t(y)});
    }
    // The arguments go in the record's order, top, left, bottom, right, not GDI's left, top,
    // right, bottom: Box(s, 10, 20, 30, 60) is the GDI box (20, 10, 60, 30).
    static DrawRecord Box(ActionId shape, int top, int left, int bottom, int right)
    {
        return DrawRecord(grShape, shape)
            .Set(BoxLayout{std::int16_t(top), std::int16_t(left), std::int16_t(bottom), std::int16_t(right)});
    }
    static DrawRecord Line(int x1, int y1, int x2, int y2)
    {
        return DrawRecord(grShape, acLine)
            .Set(LineLayout{std::int16_t(x1), std::int16_t(y1), std::int16_t(x2), std::int16_t(y2)});
    }
    // Row by row, 30000 words in all, so two snapshots compare equal only if every pixel matches.
    std::vector<TColor> Snapshot()
    {
        std::vector<TColor> all;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                all.push_back(canvas.Pixel(x, y));
        return all;
    }
    // Both ends are included, and only the distinct colours are kept, not how often each appears.
    std::set<TColor> ColorsAlong(int x1, int x2, int y)
    {
        std::set<TColor> seen;
        for (int x = x1; x <= x2; ++x)
            seen.insert(canvas.Pixel(x, y));
        return seen;
    }
};

TEST_F(Pixels, FloodFillStaysInsideAStroke)
{
    // A closed square outline in colour 0 from (20,20) to (80,80), then a red fill started at its
    // centre.
    Play({Start(0, 20, 20), To(0, 80, 20), To(0, 80, 80), To(0, 20, 80), To(0, 20, 20),
          DrawRecord(grShape, acFloodFill).Set(ColorPointLayout{Red, 50, 50})});
    EXPECT_EQ(canvas.Pixel(50, 50), Red);
    // Just inside the bottom-left corner, so the fill reached the outline's edge.
    EXPECT_EQ(canvas.Pixel(21, 79), Red);
    EXPECT_EQ(canvas.Pixel(50, 20), 0u) << "the outline stays";
    EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFFu) << "outside stays white";
    EXPECT_EQ(canvas.Pixel(90, 50), 0xFFFFFFu);
}

TEST_F(Pixels, RecolourTakesOnlyExactBrushColouredPixels)
{
    Play({Colors(Green, Green), Box(acRectangle, 10, 10, 30, 30)});
    // One word off the brush colour, 0x00FF01, to show that a near match is left alone.
    canvas.SetPixel(20, 21, Green + 1);
    // The recolour at (20,20) turns brush-coloured pixels into the pen colour. By the checks below
    // it reaches (15,15) but not (14,14), five pixels each way from the point.
    Play({Colors(Red, Green), DrawRecord(grShape, acRecolor).Set(PointLayout{20, 20})});
    EXPECT_EQ(canvas.Pixel(20, 20), Red);
    EXPECT_EQ(canvas.Pixel(15, 15), Red) << "the square's corner";
    EXPECT_EQ(canvas.Pixel(14, 14), Green) << "outside the square";
    EXPECT_EQ(canvas.Pixel(20, 21), Green + 1);
}

TEST_F(Pixels, RoundRectCornersPairTheStoredCoordinates)
{
    // The engine's corners come out as 10 wide and 30 high, paired from the stored fields, not the
    // box's own 40 by 20.
    Play({Box(acRoundRect, 10, 20, 30, 60)});
    GdiCanvas expected(200, 150, POINT{0, 0});
    expected.SetPen(engine.Pen());
    expected.SetBrush(engine.Brush());
    expected.RoundRect(20, 10, 60, 30, 10, 30);
    GdiCanvas boxSized(200, 150, POINT{0, 0});
    boxSized.SetPen(engine.Pen());
    boxSized.SetBrush(engine.Brush());
    boxSized.RoundRect(20, 10, 60, 30, 40, 20);
    // A nonzero count shows the two candidates really differ, so matching `expected` rules out the
    // box-sized reading.
    int differsFromBoxSized = 0;
    // The box plus a five-pixel margin on each side.
    for (int y = 5; y < 35; ++y) {
        for (int x = 15; x < 65; ++x) {
            ASSERT_EQ(canvas.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
            differsFromBoxSized += canvas.Pixel(x, y) != boxSized.Pixel(x, y);
        }
    }
    EXPECT_GT(differsFromBoxSized, 0);
}

TEST_F(Pixels, XorDrawnTwiceRestoresThePicture)
{
    Play({Colors(Blue, Green), Box(acEllipse, 10, 10, 90, 120), Width(5), Line(0, 0, 199, 149)});
    const auto before = Snapshot();
    // Pen mode 14 is taken to be XOR, as the test's name says; the same line, rectangle and stroke
    // drawn twice in it must cancel out.
    Play({Modes(14, 0, 0), Colors(Red, Blue)});
    for (int pass = 0; pass < 2; ++pass)
        Play({Line(0, 149, 199, 0), Box(acRectangle, 20, 20, 100, 150), Start(Red, 5, 5), To(Red, 150, 40)});
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Pixels, MixModesApplyToOutlineAndInterior)
{
    Play({Modes(3, 0, 0), Box(acRectangle, 10, 10, 40, 40)});  // pmNot over white
    EXPECT_EQ(canvas.Pixel(10, 10), 0u);
    EXPECT_EQ(canvas.Pixel(25, 25), 0u);
}

TEST_F(Pixels, HatchesShowThePictureBetweenTheirLines)
{
    // A blue background, then a red rectangle in pen mode 4, pen style 5 and brush style 6 over
    // it.
    Play({Colors(Blue, Blue), Box(acRectangle, 0, 0, 150, 200), Colors(Red, Red), Modes(4, 5, 6),
          Box(acRectangle, 20, 20, 120, 180)});
    std::set<TColor> inside;
    for (int y = 40; y < 60; ++y)
        for (int x = 40; x < 60; ++x)
            inside.insert(canvas.Pixel(x, y));
    // Red hatch lines with the blue picture showing between them, and no third colour.
    EXPECT_EQ(inside, (std::set<TColor>{Red, Blue}));
}

TEST_F(Pixels, DashGapsTakeTheSolidBrushColourAndWidePensDrawSolid)
{
    // A one-pixel dashed line in colour 0; its gaps take the green brush, not the white beneath.
    Play({Colors(0, Green), Modes(4, 1, 0), Line(10, 50, 190, 50)});
    EXPECT_EQ(ColorsAlong(10, 180, 50), (std::set<TColor>{0, Green}));
    // At width 3 the same dash style draws solid.
    Play({Width(3), Line(10, 100, 190, 100)});
    EXPECT_EQ(ColorsAlong(12, 180, 100), (std::set<TColor>{0}));
}

TEST_F(Pixels, ClearKeepsThePen)
{
    // The clear comes after the stroke has started, so the pen's width and position must outlive
    // it.
    Play({Width(4), Start(Red, 10, 10), DrawRecord(grScreen, acClear)});
    EXPECT_EQ(canvas.Pixel(10, 10), 0xFFFFFFu);
    Play({To(Red, 60, 10)});
    // (35,11) is one row below the stroke's centre line, inside a pen 4 wide.
    EXPECT_EQ(canvas.Pixel(35, 11), Red) << "width 4 and the position stay";
}

// Wine's GDI now and then leaves stray pixels far beside a thin ellipse or
// rounded rectangle, outside its box, differing from run to run (see the
// fidelity test): no drawing that a present owes the screen.
bool StrayOfShape(const DrawRecord& r, POINT pixel, POINT origin)
{
    // Other records return false here, so each pixel they change must lie in the part reported.
    if (r.Group() != grShape || (r.Action() != acEllipse && r.Action() != acRoundRect))
        return false;
    const BoxLayout b = r.Box();
    // The corners may be stored either way round, hence min and max. The origin moves the box into
    // window coordinates: Left 60, Right 20 and origin x 30 keep x 50 to 89.
    return pixel.x < std::min(b.Left, b.Right) + origin.x || pixel.x >= std::max(b.Left, b.Right) + origin.x ||
           pixel.y < std::min(b.Top, b.Bottom) + origin.y || pixel.y >= std::max(b.Top, b.Bottom) + origin.y;
}

// Every drawing of every kind, record by record, on a canvas whose drawing
// origin is not the window's corner: each pixel that changed lies in the
// part the canvas reports, in the window's coordinates; a clear reports the
// whole window.
TEST(ChangedPart, CoversEveryChangedPixel)
{
    // The canvas is as large as the drawing area plus the offset at its top-left, so the whole
    // drawing fits in the window.
    constexpr int Width = drawings::CanvasWidth + 30, Height = drawings::CanvasHeight + 20;
    constexpr POINT Origin{30, 20};
    for (const drawings::Drawing& d : drawings::GeneratedDrawings()) {
        StillClock clock;
        GdiCanvas canvas(Width, Height, Origin);
        ReplayEngine engine(canvas, clock);
        EXPECT_FALSE(canvas.Changed()) << "the white start is no change";
        std::vector<std::uint32_t> before(canvas.Bits().begin(), canvas.Bits().end());
        for (const DrawRecord& r : d.records) {
            engine.PlayRecord(r);
            const bool changed = canvas.Changed();
            // No change gives an empty rectangle, which no pixel lies in.
            const RECT part = canvas.TakeChanged().value_or(RECT{});
            // Changed and the part taken must agree, one empty when the other is false.
            ASSERT_EQ(changed, !IsRectEmpty(&part)) << d.kind;
            const auto after = canvas.Bits();
            for (std::size_t i = 0; i < after.size(); ++i) {
                // Bits run row by row, Width words a row: index Width + 3 is pixel (3, 1).
                const POINT pixel{static_cast<LONG>(i % Width), static_cast<LONG>(i / Width)};
                if (after[i] == before[i] || StrayOfShape(r, pixel, Origin))
                    continue;
                ASSERT_TRUE(PtInRect(&part, pixel))
                    << d.kind << ": (" << pixel.x << ", " << pixel.y << ") changed outside the part reported";
            }
            // The next record is measured against this one's result, not the white start.
            before.assign(after.begin(), after.end());
        }
        EXPECT_FALSE(canvas.TakeChanged()) << "taken";
        // The clear's part is the whole window, (0,0) to (Width,Height), even though the drawing
        // origin is (30,20).
        engine.PlayRecord(DrawRecord(grScreen, acClear));
        const auto cleared = canvas.TakeChanged();
        const RECT window{0, 0, Width, Height};
        ASSERT_TRUE(cleared) << d.kind;
        EXPECT_TRUE(EqualRect(&*cleared, &window)) << d.kind;
    }
}

// Records at the limits of their fields finish and draw what fits.
TEST(ReplayLimits, HugeShapesAndFillsStayBounded)
{
    StillClock clock;
    GdiCanvas canvas(1920, 1080, POINT{0, 0});
    ReplayEngine engine(canvas, clock);
    // The extremes are a pen width of 2147483647, 16-bit corners at -32768 and 32767, a rounded
    // rectangle with its corners swapped, and a recolour at the 32-bit limits.
    const std::initializer_list<DrawRecord> records = {
        DrawRecord(GroupId::grPen, ActionId::acPenWidth).Set(PenWidthRecord{2147483647}),
        DrawRecord(GroupId::grShape, ActionId::acLine).Set(LineLayout{-32768, -32768, 32767, 32767}),
        DrawRecord(GroupId::grPen, ActionId::acPenWidth).Set(PenWidthRecord{1}),
        DrawRecord(GroupId::grShape, ActionId::acEllipse).Set(BoxLayout{-32768, -32768, 32767, 32767}),
        DrawRecord(GroupId::grShape, ActionId::acRoundRect).Set(BoxLayout{-32768, 32767, 32767, -32768}),
        DrawRecord(GroupId::grShape, ActionId::acFloodFill).Set(ColorPointLayout{0x123456, 5, 5}),
        DrawRecord(GroupId::grShape, ActionId::acRecolor).Set(PointLayout{2147483647, -2147483647 - 1}),
    };
    for (const DrawRecord& r : records)
        engine.PlayRecord(r);
    // The fill from (5,5) in colour 0x123456 is expected to reach the middle of the 1920 by 1080
    // screen.
    EXPECT_EQ(canvas.Pixel(960, 540), 0x123456u) << "the whole-screen fill reached the middle";
}

}
}
