// The first pass of a replay as a player needs it: the picture at any moment,
// forwards or backwards, each exactly what `krz render --at` draws then.
// Going forwards plays on; going back starts again from the latest snapshot
// of the canvas before that moment. Snapshots are taken along the way, each
// after about the same work, so that a seek anywhere costs a bounded slice of
// the whole pass; a second pass ahead of the one shown takes them in the
// background, a slice at a time.
#pragma once

#include "FirstPass.h"
#include "Fit.h"
#include "RasterCanvas.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kritz::web {

class SeekablePass {
public:
    SeekablePass(std::vector<DrawRecord> records, const Pacing& pacing, CanvasSize size, std::int32_t recolorSide);
    SeekablePass(const SeekablePass&) = delete;
    SeekablePass& operator=(const SeekablePass&) = delete;

    std::uint64_t Duration() const { return m_duration; }
    // Draws the picture `ms` after the start of the pass; with `snapshots`,
    // takes them as it goes where there are none yet. Playback, which goes
    // on in small steps, leaves them to Prepare, for its frames' sake.
    void Seek(std::uint64_t ms, bool snapshots);
    // Plays the background pass on for about `budgetMs` of work, taking
    // snapshots as it goes; false once it has reached the end.
    bool Prepare(double budgetMs);

    const render::RasterCanvas& Canvas() const { return m_shownCanvas; }
    // The box drawn since the last call, and the columns drawn in each band
    // of RasterCanvas::DirtyBandRows rows; `bands` comes back empty when
    // all of the box changed.
    render::Box TakeDirty(std::vector<render::Span>& bands);

    // Work between snapshots, so that a seek replays at most about this
    // much; their memory, beyond which every other one goes and the rest
    // stand twice as far apart.
    static constexpr double SnapshotWorkMs = 6;
    static constexpr std::size_t SnapshotBytes = std::size_t{256} << 20;

private:
    // A canvas for the engine that can let everything pass by: replaying
    // records up to a snapshot then brings the engine to that moment while
    // the snapshot already holds the pixels and the pen, brush and position.
    class Mutable final : public ReplayCanvas {
    public:
        Mutable(render::RasterCanvas& to, bool silent) : muted(silent), m_to(to) {}
        bool muted;
        void SetPen(const TPen& pen) override { if (!muted) m_to.SetPen(pen); }
        void SetBrush(const TBrush& brush) override { if (!muted) m_to.SetBrush(brush); }
        void MoveTo(std::int32_t x, std::int32_t y) override { if (!muted) m_to.MoveTo(x, y); }
        void LineTo(std::int32_t x, std::int32_t y) override { if (!muted) m_to.LineTo(x, y); }
        void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
        {
            if (!muted)
                m_to.Ellipse(x1, y1, x2, y2);
        }
        void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override
        {
            if (!muted)
                m_to.Rectangle(x1, y1, x2, y2);
        }
        void RoundRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                       std::int32_t y3) override
        {
            if (!muted)
                m_to.RoundRect(x1, y1, x2, y2, x3, y3);
        }
        void FloodFill(std::int32_t x, std::int32_t y, TColor color) override
        {
            if (!muted)
                m_to.FloodFill(x, y, color);
        }
        TColor Pixel(std::int32_t x, std::int32_t y) override { return muted ? TColor{} : m_to.Pixel(x, y); }
        void SetPixel(std::int32_t x, std::int32_t y, TColor color) override
        {
            if (!muted)
                m_to.SetPixel(x, y, color);
        }
        void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override
        {
            if (!muted)
                m_to.FillRect(left, top, right, bottom);
        }
        Area Bounds() const override { return m_to.Bounds(); }

    private:
        render::RasterCanvas& m_to;
    };

    struct Snapshot {
        std::uint64_t at;
        render::RasterCanvas canvas;
    };
    // An engine's pass on a canvas that outlives it, at a moment.
    struct Pass {
        Pass(const SeekablePass& owner, render::RasterCanvas& canvas, bool muted);
        Mutable gate;
        FirstPass pass;
        std::uint64_t at = 0;
        bool finished = false;  // every record drawn, as at the end of the pass
    };

    // Brings `pass`, which draws on `canvas`, to the snapshot's moment: its
    // engine replays the records up to there without drawing (from where
    // it is when it is not past it, else from a new start), and the
    // snapshot gives the canvas its pixels, pen, brush and position.
    void Restore(std::unique_ptr<Pass>& pass, render::RasterCanvas& canvas, const Snapshot& snapshot) const;
    // The latest snapshot at or before `ms`.
    const Snapshot& Before(std::uint64_t ms) const;
    // Plays `pass` on towards `ms` in slices, taking a snapshot whenever a
    // slice takes it past the latest one after enough work, until the
    // moment or `budgetMs` of work is reached.
    void PlayOn(Pass& pass, const render::RasterCanvas& canvas, std::uint64_t ms, double budgetMs, bool snapshots);
    void Take(const Pass& pass, const render::RasterCanvas& canvas);
    std::vector<DrawRecord> m_records;
    Pacing m_pacing;
    std::int32_t m_recolorSide;
    std::uint64_t m_duration;
    std::vector<Snapshot> m_snapshots;  // by moment; the first is the white canvas at 0
    double m_workSinceSnapshot = 0;     // ms of drawing since the latest snapshot
    double m_snapshotEvery = SnapshotWorkMs;
    std::uint64_t m_step = 1000;        // ms of the timeline a slice plays, adapted to the work
    render::RasterCanvas m_shownCanvas;
    render::RasterCanvas m_aheadCanvas;
    std::unique_ptr<Pass> m_shown;
    std::unique_ptr<Pass> m_ahead;      // the background pass
    bool m_wholeDirty = true;           // a restored canvas changed everywhere
};

}
