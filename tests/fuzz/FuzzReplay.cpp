// Any byte sequence replays without crashing or hanging, no value outside
// the pen and brush enumerations ever reaches the canvas, and the raster
// canvas draws every record in bounded time.
#include "RasterCanvas.h"
#include "ReplayEngine.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace kritz;

class CheckingCanvas final : public ReplayCanvas {
public:
    void SetPen(const TPen& pen) override
    {
        if (static_cast<unsigned>(pen.Mode()) >= PenModeCount || static_cast<unsigned>(pen.Style()) >= PenStyleCount
            || pen.DrawnWidth() > MaxPenWidth || pen.DrawnWidth() < 0)
            std::abort();
    }
    void SetBrush(const TBrush& brush) override
    {
        if (static_cast<unsigned>(brush.Style()) >= BrushStyleCount
            || (brush.Style() == TBrushStyle::bsClear && brush.Color() != clWhite))
            std::abort();
    }
    void MoveTo(std::int32_t, std::int32_t) override {}
    void LineTo(std::int32_t, std::int32_t) override {}
    void Ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void RoundRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    void FloodFill(std::int32_t x, std::int32_t y, TColor) override { Check(x, y); }
    TColor Pixel(std::int32_t x, std::int32_t y) override
    {
        Check(x, y);
        return static_cast<TColor>(x * 31 + y);
    }
    void SetPixel(std::int32_t x, std::int32_t y, TColor) override { Check(x, y); }
    void FillRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
    Area Bounds() const override { return {-20, -10, 300, 200}; }

private:
    void Check(std::int32_t x, std::int32_t y) const
    {
        if (!Bounds().Contains(x, y))
            std::abort();
    }
};

// Hands every call to the checking canvas and to a raster canvas; pixels
// and bounds are the checking canvas's, so the replay behaves as before.
class BothCanvases final : public ReplayCanvas {
public:
    void SetPen(const TPen& pen) override { Both([&](ReplayCanvas& c) { c.SetPen(pen); }); }
    void SetBrush(const TBrush& brush) override { Both([&](ReplayCanvas& c) { c.SetBrush(brush); }); }
    void MoveTo(std::int32_t x, std::int32_t y) override { Both([&](ReplayCanvas& c) { c.MoveTo(x, y); }); }
    void LineTo(std::int32_t x, std::int32_t y) override { Both([&](ReplayCanvas& c) { c.LineTo(x, y); }); }
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
    {
        Both([&](ReplayCanvas& c) { c.Ellipse(x1, y1, x2, y2); });
    }
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
    {
        Both([&](ReplayCanvas& c) { c.Rectangle(x1, y1, x2, y2); });
    }
    void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3) override
    {
        Both([&](ReplayCanvas& c) { c.RoundRect(x1, y1, x2, y2, x3, y3); });
    }
    void FloodFill(std::int32_t x, std::int32_t y, TColor color) override
    {
        Both([&](ReplayCanvas& c) { c.FloodFill(x, y, color); });
    }
    TColor Pixel(std::int32_t x, std::int32_t y) override
    {
        m_raster.Pixel(x, y);
        return m_checking.Pixel(x, y);
    }
    void SetPixel(std::int32_t x, std::int32_t y, TColor color) override
    {
        Both([&](ReplayCanvas& c) { c.SetPixel(x, y, color); });
    }
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override
    {
        Both([&](ReplayCanvas& c) { c.FillRect(left, top, right, bottom); });
    }
    Area Bounds() const override { return m_checking.Bounds(); }

private:
    template <class Call>
    void Both(const Call& call)
    {
        call(m_checking);
        call(m_raster);
    }

    CheckingCanvas m_checking;
    // Small: clipping takes the same paths at any size, and pixels drawn
    // are most of what a run costs.
    render::RasterCanvas m_raster{64, 48};
};

class FakeClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return now; }
    std::int64_t now = 0;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BothCanvases canvas;
    FakeClock clock;
    ReplayEngine engine(canvas, clock);
    engine.SetAveragedDelays(size % 2 == 0);
    MemorySource source({data, size});
    engine.LoadAnimation(source);
    engine.Start();
    // Two passes at most, each step jumping to the next thing due.
    const std::size_t steps = 2 * engine.Records().size() + 4;
    for (std::size_t i = 0; i < steps; ++i) {
        const std::int64_t wait = engine.Step();
        if (wait == ReplayEngine::Idle)
            break;
        clock.now += wait;
    }
    return 0;
}
