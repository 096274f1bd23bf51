#include "SeekablePass.h"

#include <algorithm>
#include <chrono>

namespace kritz::web {

namespace {

double MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}

SeekablePass::Pass::Pass(const SeekablePass& owner, const Snapshot& from)
    : canvas(from.canvas)
    , pass(gate, owner.m_records, owner.m_pacing, owner.m_recolorSide)
    , at(from.at)
    , finished(at > 0 && at >= owner.m_duration)
{
    // At 0, a pass that takes no time is still to be drawn whole.
    if (at > 0)
        pass.PlayUntil(at);
    gate.muted = false;
}

SeekablePass::SeekablePass(std::vector<DrawRecord> records, const Pacing& pacing, CanvasSize size,
                           std::int32_t recolorSide)
    : m_records(std::move(records))
    , m_pacing(pacing)
    , m_recolorSide(recolorSide)
    , m_duration(PassDuration(m_records, pacing).milliseconds)
{
    m_snapshots.push_back({0, render::RasterCanvas(size.width, size.height)});
    m_shown = std::make_unique<Pass>(*this, m_snapshots.front());
}

const SeekablePass::Snapshot& SeekablePass::Before(std::uint64_t ms) const
{
    const auto after = std::upper_bound(m_snapshots.begin(), m_snapshots.end(), ms,
                                        [](std::uint64_t t, const Snapshot& s) { return t < s.at; });
    return *std::prev(after);
}

void SeekablePass::Seek(std::uint64_t ms)
{
    ms = std::min(ms, m_duration);
    const Snapshot& from = Before(ms);
    // A snapshot past the shown moment is nearer than playing on from it.
    if (ms < m_shown->at || from.at > m_shown->at) {
        m_shown = std::make_unique<Pass>(*this, from);
        m_wholeDirty = true;
    }
    PlayOn(*m_shown, ms, std::numeric_limits<double>::infinity());
}

bool SeekablePass::Prepare(double budgetMs)
{
    const Snapshot& latest = m_snapshots.back();
    if (latest.at >= m_duration)
        return false;
    // The shown pass may have taken snapshots past the background one.
    if (!m_ahead || m_ahead->at < latest.at)
        m_ahead = std::make_unique<Pass>(*this, latest);
    PlayOn(*m_ahead, m_duration, budgetMs);
    if (!m_ahead->finished)
        return true;
    m_ahead.reset();
    return false;
}

void SeekablePass::PlayOn(Pass& pass, std::uint64_t ms, double budgetMs)
{
    double work = 0;
    while ((pass.at < ms || (ms == m_duration && !pass.finished)) && work < budgetMs) {
        // Slices short enough for snapshots about SnapshotWorkMs apart.
        const std::uint64_t to = std::min(ms, pass.at + m_step);
        const auto start = std::chrono::steady_clock::now();
        pass.pass.PlayUntil(to);
        const double sliceMs = MsSince(start);
        pass.at = to;
        pass.finished = to == m_duration;
        work += sliceMs;
        if (sliceMs > m_snapshotEvery)
            m_step = std::max<std::uint64_t>(m_step / 2, 1);
        else if (sliceMs < m_snapshotEvery / 4 && m_step < m_duration)
            m_step *= 2;
        if (pass.at <= m_snapshots.back().at)
            continue;
        m_workSinceSnapshot += sliceMs;
        if (m_workSinceSnapshot >= m_snapshotEvery || pass.at == m_duration)
            Take(pass);
    }
}

void SeekablePass::Take(const Pass& pass)
{
    m_workSinceSnapshot = 0;
    m_snapshots.push_back({pass.at, pass.canvas});
    const std::size_t bytes = pass.canvas.Pixels().size_bytes();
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

render::Box SeekablePass::TakeDirty()
{
    const render::Box drawn = m_shown->canvas.TakeDirty();
    if (!m_wholeDirty)
        return drawn;
    m_wholeDirty = false;
    return {0, 0, m_shown->canvas.Width(), m_shown->canvas.Height()};
}

}
