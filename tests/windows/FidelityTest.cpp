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
#include <algorithm>
#include <span>
#include <vector>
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
    std::size_t strays = 0;  // pixels GDI drew outside a shape's box or its outline's rows, put back
    std::string firstDifference;
    double Percent() const { return 100.0 * static_cast<double>(identical) / static_cast<double>(total); }
};

// GDI draws an ellipse or a rounded rectangle inside its box, as documented;
// under Wine it also paints brush spans outside the box, and in the rows of
// the box its outline leaves empty (the lost tips of thin shapes). Those
// spans are no rule of the shape: they are rows of Wine's fill region that
// its walk never wrote, left over from earlier drawing. The same 195 x 112
// rounded rectangle with a 3 x 86 corner gets full-width brush rows in its
// 12 empty top rows after one shape and none after another; a 3 x 67
// ellipse gets 4-pixel spans in its empty tip rows only after a rounded
// rectangle. This canvas puts such pixels back as they were, and counts
// them. Where the outline's rows lie is asked of GDI itself: the same shape
// drawn with a solid pen and no brush on a scratch bitmap, which needs no
// fill region.
class BoxedGdi final : public ReplayCanvas {
public:
    BoxedGdi() : m_gdi(CanvasWidth, CanvasHeight, POINT{0, 0}), m_scratch(CanvasWidth, CanvasHeight, POINT{0, 0}) {}

    void SetPen(const TPen& pen) override
    {
        m_gdi.SetPen(pen);
        m_pen = pen;
    }
    void SetBrush(const TBrush& brush) override { m_gdi.SetBrush(brush); }
    void MoveTo(std::int32_t x, std::int32_t y) override { m_gdi.MoveTo(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) override { m_gdi.LineTo(x, y); }
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
    {
        InsideOutline(x1, y1, x2, y2, [&](ReplayCanvas& c) { c.Ellipse(x1, y1, x2, y2); });
    }
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
    {
        m_gdi.Rectangle(x1, y1, x2, y2);
    }
    void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                   std::int32_t y3) override
    {
        InsideOutline(x1, y1, x2, y2, [&](ReplayCanvas& c) { c.RoundRect(x1, y1, x2, y2, x3, y3); });
    }
    void FloodFill(std::int32_t x, std::int32_t y, TColor color) override { m_gdi.FloodFill(x, y, color); }
    TColor Pixel(std::int32_t x, std::int32_t y) override { return m_gdi.Pixel(x, y); }
    void SetPixel(std::int32_t x, std::int32_t y, TColor color) override { m_gdi.SetPixel(x, y, color); }
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override
    {
        m_gdi.FillRect(left, top, right, bottom);
    }
    Area Bounds() const override { return m_gdi.Bounds(); }

    std::span<const std::uint32_t> Bits() { return m_gdi.Bits(); }
    std::size_t Strays() const { return m_strays; }

private:
    // Whether each canvas row of the box holds a pixel of the shape's
    // outline, drawn with a solid pen also where the shape has none: the
    // brush alone fills the same rows. Where the box reaches past the
    // canvas's sides the outline may lie off the canvas, so every row counts
    // as holding one.
    template <class Draw>
    std::vector<bool> OutlineRows(std::int64_t left, std::int64_t right, const Draw& draw)
    {
        std::vector<bool> rows(CanvasHeight, true);
        if (left < 0 || right > CanvasWidth)
            return rows;
        TBrush white;
        m_scratch.SetBrush(white);
        m_scratch.FillRect(0, 0, CanvasWidth, CanvasHeight);
        TPen solid;
        solid.SetWidth(m_pen.DrawnWidth());
        m_scratch.SetPen(solid);
        TBrush clear;
        clear.SetStyle(TBrushStyle::bsClear);
        m_scratch.SetBrush(clear);
        draw(m_scratch);
        const auto bits = m_scratch.Bits();
        for (std::size_t y = 0; y < rows.size(); ++y) {
            const auto row = bits.subspan(y * CanvasWidth, CanvasWidth);
            rows[y] = std::any_of(row.begin(), row.end(), [](std::uint32_t p) { return (p & 0xFFFFFFu) != 0xFFFFFFu; });
        }
        return rows;
    }

    template <class Draw>
    void InsideOutline(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Draw& draw)
    {
        const auto before = Bits();
        const std::vector<std::uint32_t> kept(before.begin(), before.end());
        draw(m_gdi);
        const auto after = Bits();
        const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
        const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
        const std::vector<bool> outlined = OutlineRows(left, right, draw);
        std::vector<std::size_t> strays;
        for (std::size_t i = 0; i < after.size(); ++i) {
            const auto x = static_cast<std::int64_t>(i % CanvasWidth);
            const auto y = static_cast<std::int64_t>(i / CanvasWidth);
            if (after[i] != kept[i] && !(x >= left && x < right && y >= top && y < bottom && outlined[static_cast<std::size_t>(y)]))
                strays.push_back(i);
        }
        if (strays.empty())
            return;
        // Wine's SetPixel mixes by the pen's mix mode: the pixels go back
        // with the plain one.
        m_gdi.SetPen(TPen{});
        for (const std::size_t i : strays)
            m_gdi.SetPixel(static_cast<std::int32_t>(i % CanvasWidth), static_cast<std::int32_t>(i / CanvasWidth), ColorOfDib(kept[i]));
        m_gdi.SetPen(m_pen);
        m_strays += strays.size();
    }

    saver::GdiCanvas m_gdi;
    saver::GdiCanvas m_scratch;
    TPen m_pen;
    std::size_t m_strays = 0;
};

Comparison PlayOnBoth(const std::vector<DrawRecord>& records)
{
    StillClock clock;
    BoxedGdi gdi;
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
    result.strays = gdi.Strays();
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
    std::printf("fidelity %-20s %9.5f %% identical pixels (%zu of %zu differ; %zu strays of GDI outside a shape's box or its outline's rows put back) %s\n",
                kind.c_str(), c.Percent(), c.total - c.identical, c.total, c.strays, c.firstDifference.c_str());
    EXPECT_GE(c.Percent(), 99.99) << kind << ": " << c.firstDifference;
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
