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

#include <string>

using namespace kritz;

namespace {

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

// Replays the drawing again and again for half a second at least.
double RecordsPerSecond(ReplayCanvas& canvas, const drawings::Drawing& d, void (*finish)())
{
    StillClock clock;
    ReplayEngine engine(canvas, clock);
    std::size_t records = 0;
    const double start = Seconds();
    double elapsed = 0;
    while (elapsed < 0.5) {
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
    for (const drawings::Drawing& d : drawings::GeneratedDrawings()) {
        render::RasterCanvas raster(drawings::CanvasWidth, drawings::CanvasHeight);
        saver::GdiCanvas gdi(drawings::CanvasWidth, drawings::CanvasHeight, POINT{0, 0});
        const double onRaster = RecordsPerSecond(raster, d, [] {});
        const double onGdi = RecordsPerSecond(gdi, d, [] { GdiFlush(); });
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
    static const std::vector<drawings::Drawing> all = drawings::GeneratedDrawings();
    for (const drawings::Drawing& d : all)
        benchmark::RegisterBenchmark(("raster/" + d.kind).c_str(), Raster, &d);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif
