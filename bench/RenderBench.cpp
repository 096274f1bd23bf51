// Drawing throughput of the raster canvas in records per second, for each
// kind of generated drawing (the fidelity test's), on a 640 x 480 canvas.
// Natively through Google Benchmark; in the Windows build the same drawings
// also play on the GDI canvas in the same run, for comparison.
#include "GeneratedDrawings.h"
#include "RasterCanvas.h"
#include "ReplayEngine.h"

#ifdef _WIN32
#include "GdiCanvas.h"

#include <windows.h>

#include <cstdio>
#else
#include <benchmark/benchmark.h>
#endif

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace kritz;

namespace {

// Dashed ellipses and rounded rectangles up to the 16-bit ends, each
// crossing the canvas: a dashed outline's work should follow the part that
// shows, not the shape's size.
drawings::Drawing HugeDashedShapes()
{
    std::mt19937 random(2026);
    const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const auto coordinate = [](int v) { return static_cast<std::int16_t>(std::min(v, 32767)); };
    drawings::Drawing d{"huge dashed shapes", {}};
    while (d.records.size() < 600) {
        const auto style = static_cast<std::uint8_t>(between(1, 4));
        const auto brush = static_cast<std::uint8_t>(between(0, 1));
        d.records.push_back(DrawRecord(GroupId::grPen, ActionId::acDrawModes).Set(DrawingModesRecord{4, style, brush}));
        const auto color = static_cast<TColor>(between(0, 0xFFFFFF));
        d.records.push_back(DrawRecord(GroupId::grPen, ActionId::acColors).Set(ColorsRecord{color, ~color & 0xFFFFFF}));
        const int left = between(-32768, drawings::CanvasWidth), top = between(-32768, drawings::CanvasHeight);
        const int right = left + between(2000, 65535), bottom = top + between(2000, 65535);
        const ActionId shape = between(0, 1) ? ActionId::acEllipse : ActionId::acRoundRect;
        d.records.push_back(DrawRecord(GroupId::grShape, shape)
                                .Set(BoxLayout{coordinate(top), coordinate(left), coordinate(bottom), coordinate(right)}));
    }
    return d;
}

// The fidelity test's drawings, and the huge shapes.
std::vector<drawings::Drawing> BenchDrawings()
{
    std::vector<drawings::Drawing> all = drawings::GeneratedDrawings();
    all.push_back(HugeDashedShapes());
    return all;
}

class StillClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return 0; }
};

void PlayAll(ReplayEngine& engine, const drawings::Drawing& d)
{
    for (const DrawRecord& r : d.records)
        engine.PlayRecord(r);
}

}

#ifdef _WIN32

namespace {

double Seconds()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Replays the drawing again and again for a tenth of a second at least.
double RecordsPerSecond(ReplayCanvas& canvas, const drawings::Drawing& d, void (*finish)())
{
    StillClock clock;
    ReplayEngine engine(canvas, clock);
    std::size_t records = 0;
    const double start = Seconds();
    double elapsed = 0;
    while (elapsed < 0.1) {
        PlayAll(engine, d);
        finish();
        records += d.records.size();
        elapsed = Seconds() - start;
    }
    return static_cast<double>(records) / elapsed;
}

}

int main()
{
    std::printf("%-20s %14s %14s %8s\n", "records/s", "RasterCanvas", "GdiCanvas", "ratio");
    for (const drawings::Drawing& d : BenchDrawings()) {
        render::RasterCanvas raster(drawings::CanvasWidth, drawings::CanvasHeight);
        saver::GdiCanvas gdi(drawings::CanvasWidth, drawings::CanvasHeight, POINT{0, 0});
        // The best of rounds taken in turn on each canvas, so that a burst
        // of other work on the machine weighs on neither.
        double onRaster = 0;
        double onGdi = 0;
        for (int round = 0; round < 7; ++round) {
            onRaster = std::max(onRaster, RecordsPerSecond(raster, d, [] {}));
            onGdi = std::max(onGdi, RecordsPerSecond(gdi, d, [] { GdiFlush(); }));
        }
        std::printf("%-20s %14.0f %14.0f %8.2f\n", d.kind.c_str(), onRaster, onGdi, onRaster / onGdi);
    }
    return 0;
}

#else

namespace {

void Raster(benchmark::State& state, const drawings::Drawing* d)
{
    render::RasterCanvas canvas(drawings::CanvasWidth, drawings::CanvasHeight);
    StillClock clock;
    ReplayEngine engine(canvas, clock);
    for (auto _ : state)
        PlayAll(engine, *d);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(d->records.size()), benchmark::Counter::kIsRate);
}

}

int main(int argc, char** argv)
{
    static const std::vector<drawings::Drawing> all = BenchDrawings();
    for (const drawings::Drawing& d : all)
        benchmark::RegisterBenchmark(("raster/" + d.kind).c_str(), Raster, &d);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif
