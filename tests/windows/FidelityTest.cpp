// The portable RasterCanvas against GDI on a 32-bit DIB section: the same
// records, played through the replay engine on both, must give the same
// pixels. Each kind of record prints the share of identical pixels.
#include "GdiCanvas.h"
#include "GeneratedDrawings.h"
#include "RasterCanvas.h"
#include "RecordIo.h"
#include "ReplayEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kritz {
namespace {

using drawings::CanvasHeight;
using drawings::CanvasWidth;

class StillClock final : public ReplayClock {
public:
    std::int64_t NowMs() override { return 0; }
};

// A DIB section keeps 0x00RRGGBB; colours are 0x00BBGGRR. The top byte is
// no colour, and neither surface shows it.
std::uint32_t ColorOfDib(std::uint32_t word)
{
    return ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

struct Comparison {
    std::size_t identical = 0;
    std::size_t total = 0;
    std::string firstDifference;
    double Percent() const { return 100.0 * static_cast<double>(identical) / static_cast<double>(total); }
};

Comparison PlayOnBoth(const std::vector<DrawRecord>& records)
{
    StillClock clock;
    saver::GdiCanvas gdi(CanvasWidth, CanvasHeight, POINT{0, 0});
    render::RasterCanvas raster(CanvasWidth, CanvasHeight);
    ReplayEngine onGdi(gdi, clock);
    ReplayEngine onRaster(raster, clock);
    for (const DrawRecord& r : records) {
        onGdi.PlayRecord(r);
        onRaster.PlayRecord(r);
    }
    const auto expected = gdi.Bits();
    const auto actual = raster.Pixels();
    Comparison result;
    result.total = expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::uint32_t want = ColorOfDib(expected[i]);
        const std::uint32_t got = actual[i] & 0xFFFFFFu;
        if (want == got) {
            ++result.identical;
        } else if (result.firstDifference.empty()) {
            char text[96];
            std::snprintf(text, sizeof text, "first at (%zu, %zu): GDI %06X, raster %06X", i % CanvasWidth,
                          i / CanvasWidth, want, got);
            result.firstDifference = text;
        }
    }
    return result;
}

void ExpectFaithful(const std::string& kind, const std::vector<DrawRecord>& records)
{
    ASSERT_FALSE(records.empty()) << kind;
    const Comparison c = PlayOnBoth(records);
    std::printf("fidelity %-20s %9.5f %% identical pixels (%zu of %zu differ) %s\n", kind.c_str(), c.Percent(),
                c.total - c.identical, c.total, c.firstDifference.c_str());
    EXPECT_GE(c.Percent(), 99.9) << kind << ": " << c.firstDifference;
}

TEST(Fidelity, GeneratedDrawingsOfEveryKind)
{
    for (const drawings::Drawing& d : drawings::GeneratedDrawings())
        ExpectFaithful(d.kind, d.records);
}

TEST(Fidelity, SampleDrawings)
{
    for (const char* name : {"KritzSS.Krz", "KritzSSx.Krz"})
        ExpectFaithful(name, LoadRecords(std::string(KRITZ_SAMPLES_DIR) + "/" + name));
}

}
}
