/*
 * Lets a player show the first pass of a replay at any moment, keeping one pass for the picture
 * shown and one that plays ahead in the background. Each pass is a FirstPass drawing through a
 * Mutable gate onto its own canvas. Both passes add to one list of snapshots, each a moment paired
 * with a copy of a canvas. Seek plays the shown pass on, or first restores it from the latest
 * snapshot at or before the moment when it must go back or a later snapshot is nearer. Prepare
 * plays the background pass on within a time budget. PlayOn's slices adapt in length to how long
 * drawing takes, and Take thins the snapshots once they use too much memory.
 */
#include "SeekablePass.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace kritz::web {

namespace {

// Elapsed wall time in ms, as a fraction.
double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}

// The gate is declared before the pass, so it exists when FirstPass is given it.
SeekablePass::Pass::Pass(const SeekablePass& owner, render::RasterCanvas& canvas, bool muted)
    : gate(canvas, muted)
    , pass(gate, owner.m_records, owner.m_pacing, owner.m_recolorSide)
{
}

SeekablePass::SeekablePass(std::vector<DrawRecord> records, const Pacing& pacing, CanvasSize size,
                           std::int32_t recolorSide)
    : m_records(std::move(records))
    , m_pacing(pacing)
    , m_recolorSide(recolorSide)
    , m_duration(PassDuration(m_records, pacing).milliseconds)
    , m_shownCanvas(size.width, size.height)
    , m_aheadCanvas(size.width, size.height)
{
    // The engine sets its pen and brush on the canvas it starts with.
    m_shown = std::make_unique<Pass>(*this, m_shownCanvas, false);
    // A snapshot at 0 means Before always finds one, even for moment 0.
    m_snapshots.push_back({0, m_shownCanvas});
}

// Because the first snapshot is at 0, upper_bound never returns the first element and std::prev is
// valid. With snapshots at 0, 400 and 900, moment 900 gives 900 and 899 gives 400.
const SeekablePass::Snapshot& SeekablePass::Before(std::uint64_t ms) const
{
    const auto after = std::upper_bound(m_snapshots.begin(), m_snapshots.end(), ms,
                                        [](std::uint64_t t, const Snapshot& s) { return t < s.at; });
    return *std::prev(after);
}

// A pass already past the snapshot cannot go back, so it is rebuilt from the start. The engine
// replays muted, then copying the snapshot canvas gives the pixels, pen, brush and position, and
// drawing is unmuted for what follows.
void SeekablePass::Restore(std::unique_ptr<Pass>& pass, render::RasterCanvas& canvas, const Snapshot& snapshot) const
{
    if (!pass || pass->at > snapshot.at)
        pass = std::make_unique<Pass>(*this, canvas, true);
    pass->gate.muted = true;
    // At 0, a pass that takes no time is still to be drawn whole.
    if (snapshot.at > pass->at) {
        pass->pass.PlayUntil(snapshot.at);
        pass->at = snapshot.at;
        pass->finished = snapshot.at >= m_duration;
    }
    canvas = snapshot.canvas;
    pass->gate.muted = false;
}

// Moments past the end are clamped to it. After a restore the whole canvas counts as changed. The
// budget is unlimited, so the moment is always reached.
void SeekablePass::Seek(std::uint64_t ms, bool snapshots)
{
    ms = std::min(ms, m_duration);
    const Snapshot& from = Before(ms);
    // Replaying the records without drawing them is far quicker than
    // drawing them: a snapshot past the shown moment is nearer.
    if (ms < m_shown->at || from.at > m_shown->at) {
        Restore(m_shown, m_shownCanvas, from);
        m_wholeDirty = true;
    }
    PlayOn(*m_shown, m_shownCanvas, ms, std::numeric_limits<double>::infinity(), snapshots);
}

// Returns false once the snapshots reach the end. The background pass is freed when it finishes
// and is rebuilt from the latest snapshot when it lags behind one.
bool SeekablePass::Prepare(double budgetMs)
{
    const Snapshot& latest = m_snapshots.back();
    if (latest.at >= m_duration)
        return false;
    // The shown pass may have taken snapshots past the background one.
    if (!m_ahead || m_ahead->at < latest.at)
        Restore(m_ahead, m_aheadCanvas, latest);
    PlayOn(*m_ahead, m_aheadCanvas, m_duration, budgetMs, true);
    if (!m_ahead->finished)
        return true;
    m_ahead.reset();
    return false;
}

void SeekablePass::PlayOn(Pass& pass, const render::RasterCanvas& canvas, std::uint64_t ms, double budgetMs,
                          bool snapshots)
{
    double work = 0;
    // At the end, a pass that has not finished still plays once, so a zero-length pass is drawn
    // whole.
    while ((pass.at < ms || (ms == m_duration && !pass.finished)) && work < budgetMs) {
        // Slices short enough for snapshots about m_snapshotEvery apart.
        const std::uint64_t to = std::min(ms, pass.at + m_step);
        const auto start = std::chrono::steady_clock::now();
        pass.pass.PlayUntil(to);
        const double sliceMs = MsSince(start);
        pass.at = to;
        pass.finished = to == m_duration;
        work += sliceMs;
        // With m_snapshotEvery at 6, a slice over 3 ms halves the step (1000 to 500), and one
        // under 0.75 ms doubles it. The step never goes below 1 and stops doubling once it reaches
        // the duration.
        if (sliceMs > m_snapshotEvery / 2)
            m_step = std::max<std::uint64_t>(m_step / 2, 1);
        else if (sliceMs < m_snapshotEvery / 8 && m_step < m_duration)
            m_step *= 2;
        // Snapshots are taken only past the latest one, so two passes never take the same stretch
        // twice.
        if (!snapshots || pass.at <= m_snapshots.back().at)
            continue;
        m_workSinceSnapshot += sliceMs;
        if (m_workSinceSnapshot >= m_snapshotEvery || pass.finished)
            Take(pass, canvas);
    }
}

// Past SnapshotBytes, and with at least three snapshots, even indices and the last are kept: five
// keep 0, 2 and 4, and six keep 0, 2, 4 and 5. Doubling m_snapshotEvery spaces later snapshots to
// match.
void SeekablePass::Take(const Pass& pass, const render::RasterCanvas& canvas)
{
    m_workSinceSnapshot = 0;
    m_snapshots.push_back({pass.at, canvas});
    const std::size_t bytes = canvas.Pixels().size_bytes();
    if (m_snapshots.size() * bytes <= SnapshotBytes || m_snapshots.size() < 3)
        return;
    // Every other one goes, the white start and the latest stay.
    std::vector<Snapshot> kept;
    for (std::size_t i = 0; i < m_snapshots.size(); ++i) {
        if (i % 2 == 0 || i + 1 == m_snapshots.size())
            kept.push_back(std::move(m_snapshots[i]));
    }
    m_snapshots = std::move(kept);
    m_snapshotEvery *= 2;
}

// The canvas's own dirty record is always taken, so it is reset even when a restore makes the
// whole canvas dirty and empty bands report it.
render::Box SeekablePass::TakeDirty(std::vector<render::Span>& bands)
{
    const render::Box drawn = m_shownCanvas.TakeDirty(&bands);
    if (!m_wholeDirty)
        return drawn;
    m_wholeDirty = false;
    bands.clear();
    return {0, 0, m_shownCanvas.Width(), m_shownCanvas.Height()};
}

}
