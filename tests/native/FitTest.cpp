// A drawing's canvas and its fit into a frame: the records scaled with the
// conversion's exact factor, centred on the frame.
#include "Fit.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kritz {
namespace {

using enum GroupId;
using enum ActionId;

DrawRecord Stroke(std::int16_t x, std::int16_t y)
{
    return DrawRecord(grPen, acStrokeTo, 7).Set(ColorPointLayout{0x123456, x, y});
}

TEST(Canvas, DefaultShowsTheWholeDrawing)
{
    const auto far = DrawRecord(grShape, acRecolor).Set(PointLayout{100000, -5});
    const struct {
        std::vector<DrawRecord> records;
        CanvasSize size;
    } cases[] = {
        {{}, {640, 480}},
        {{Stroke(-300, -200), Stroke(639, 479)}, {640, 480}},
        {{Stroke(999, 10)}, {1000, 480}},
        {{Stroke(10, 32767)}, {640, MaxCanvasSide}},
        {{far}, {MaxCanvasSide, 480}},
        // Records the replay passes over widen nothing: a point record, and
        // a stroke's layout under a group or action of no known kind.
        {{DrawRecord(grPen, acPoint1).Set(PointLayout{5000, 5000}), Stroke(999, 10)}, {1000, 480}},
        {{DrawRecord(grShape, acStrokeTo).Set(ColorPointLayout{0, 5000, 5000})}, {640, 480}},
        {{DrawRecord(GroupId{9}, acRecolor).Set(PointLayout{5000, 5000})}, {640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultCanvasSize(c.records), c.size);
}

TEST(Canvas, SizesAsUsersWriteThem)
{
    const struct {
        const char* text;
        std::optional<CanvasSize> size;
    } cases[] = {
        {"640x480", CanvasSize{640, 480}},
        {"1x16384", CanvasSize{1, 16384}},
        {"16384x16384", CanvasSize{16384, 16384}},
        {"16385x1", std::nullopt},
        {"0x10", std::nullopt},
        {"-5x10", std::nullopt},
        {"640X480", std::nullopt},
        {"640x", std::nullopt},
        {"640", std::nullopt},
        {"6 40x480", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCanvasSize(c.text), c.size) << c.text;
}

TEST(Fit, FillsTheFrameKeepingTheAspectCentred)
{
    const struct {
        CanvasSize canvas, frame, scaled;
        int left, top;
    } cases[] = {
        {{640, 480}, {1920, 1080}, {1440, 1080}, 240, 0},
        {{640, 480}, {1080, 1920}, {1080, 810}, 0, 555},  // vertical
        {{640, 480}, {1280, 960}, {1280, 960}, 0, 0},     // same aspect
        {{640, 480}, {320, 320}, {320, 240}, 0, 40},      // smaller
        {{1000, 1}, {10, 10}, {10, 1}, 0, 4},             // never thinner than a pixel
    };
    for (const auto& c : cases) {
        const Fit fit = FitCanvas(c.canvas, c.frame);
        EXPECT_EQ(fit.scaled, c.scaled) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(fit.left, c.left);
        EXPECT_EQ(fit.top, c.top);
    }
}

// The recolour square is scaled like a coordinate: by the exact factor, the
// product rounded to an integer with ties to even, and never below a pixel.
TEST(Fit, ScalesTheRecolourSquare)
{
    const struct {
        CanvasSize frame;  // for a 640 x 480 canvas
        std::int32_t side;
    } cases[] = {
        {{640, 480}, 11},     // 1: as recorded
        {{160, 120}, 3},      // 1/4: 2.75
        {{1920, 1440}, 33},   // 3
        {{1280, 960}, 22},    // 2
        {{960, 720}, 16},     // 1.5: 16.5, a tie, to even
        {{1056, 792}, 18},    // 1.65: 18.15
        {{704, 528}, 12},     // 1.1: 12.1
        {{64, 48}, 1},        // 0.1: 1.1
        {{6, 6}, 1},          // 0.0094: 0.1, still a pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitCanvas({640, 480}, c.frame).recolorSide, c.side) << c.frame.width << "x" << c.frame.height;
}

TEST(Fit, ScalesCoordinatesAndPenWidthsOnly)
{
    // 1.5: halves round to even, as the conversion rounds them.
    const Factor factor = Factor::Ratio(3, 2);
    std::vector<DrawRecord> records = {
        Stroke(3, -5),
        DrawRecord(grShape, acEllipse, 9).Set(BoxLayout{1, 2, 30000, 40}),
        DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{5}),
        DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{1}),
        DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{0}),
        DrawRecord(grPause, acPause).Set(PauseRecord{1000}),
    };
    std::vector<DrawRecord> expected = records;
    expected[0].Set(ColorPointLayout{0x123456, 4, -8});
    // 30000 * 1.5 lies beyond 16 bits: it stops at the limit, off the canvas.
    expected[1].Set(BoxLayout{2, 3, 32767, 60});
    expected[2].Set(PenWidthRecord{8});
    expected[3].Set(PenWidthRecord{2});
    FitRecords(records, factor);
    EXPECT_EQ(records, expected);

    std::vector<DrawRecord> thin = {DrawRecord(grPen, acPenWidth).Set(PenWidthRecord{1})};
    FitRecords(thin, Factor::Ratio(1, 4));
    EXPECT_EQ(thin[0].PenWidth().Width, 1) << "a pen never becomes the 0-width pen";
}

// The one placement of every front end: a canvas shown as it is, or fitted
// into a frame; for 4:2:0 video, sides and the canvas's place even.
TEST(Place, ShowsOrFitsTheCanvasEvenForVideo)
{
    const struct {
        CanvasSize canvas;
        std::optional<CanvasSize> frame;
        bool even;
        Placement placed;
        std::int16_t x;  // the stroke's x once placed
    } cases[] = {
        {{640, 480}, std::nullopt, false, {{640, 480}, {640, 480}, 0, 0, 11}, 100},
        {{641, 481}, std::nullopt, true, {{642, 482}, {641, 481}, 0, 0, 11}, 100},  // one white row and column
        {{640, 480}, CanvasSize{1920, 1080}, false, {{1920, 1080}, {1440, 1080}, 240, 0, 25}, 225},
        {{640, 480}, CanvasSize{1081, 1921}, false, {{1081, 1921}, {1081, 811}, 0, 555, 19}, 169},
        // The frame even, and the canvas on even pixels: 555 becomes 554.
        {{640, 480}, CanvasSize{1081, 1921}, true, {{1082, 1922}, {1082, 811}, 0, 554, 19}, 169},
    };
    for (const auto& c : cases) {
        std::vector<DrawRecord> records = {Stroke(100, 10)};
        const Placement placed = Place(c.canvas, c.frame, c.even, records);
        const auto label = ::testing::Message() << c.canvas.width << "x" << c.canvas.height << " in "
                                                << (c.frame ? c.frame->width : 0) << ", even " << c.even;
        EXPECT_EQ(placed.frame, c.placed.frame) << label;
        EXPECT_EQ(placed.canvas, c.placed.canvas) << label;
        EXPECT_EQ(placed.left, c.placed.left) << label;
        EXPECT_EQ(placed.top, c.placed.top) << label;
        EXPECT_EQ(placed.recolorSide, c.placed.recolorSide) << label;
        EXPECT_EQ(records[0].ColorPoint().X, c.x) << label;
    }
}

}
}
