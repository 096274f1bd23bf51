#include "FirstPass.h"

#include "Batches.h"

#include <algorithm>

namespace kritz {

FirstPass::FirstPass(ReplayCanvas& canvas, std::vector<DrawRecord> records, const Pacing& pacing,
                     std::int32_t recolorSide)
    : m_engine(canvas, m_clock)
    , m_duration(PassDuration(records, pacing).milliseconds)
{
    m_engine.SetAveragedDelays(pacing.averagedDelays);
    m_engine.SetMaxWait(pacing.maxWaitMs);
    m_engine.SetRecolorSide(recolorSide);
    m_engine.SetRecords(std::move(records));
    m_engine.Start();
}

void FirstPass::PlayUntil(std::uint64_t ms)
{
    if (m_finished)
        return;
    // The clear that ends the pass is due at its duration, together with
    // the last records when they wait nothing: those are played by hand.
    const auto now = static_cast<std::int64_t>(std::min(ms, m_duration == 0 ? 0 : m_duration - 1));
    if (now > m_clock.now) {
        m_clock.now = now;
        // The clock stands still, so one step plays all that is due; a step
        // that stopped for its budget says so with 0.
        while (m_engine.Step() == 0) {
        }
    }
    if (ms < m_duration)
        return;
    const std::vector<DrawRecord>& records = m_engine.Records();
    for (std::size_t i = m_engine.PlayIndex(); i < records.size(); ++i)
        m_engine.PlayRecord(records[i]);
    m_finished = true;
}

void FirstPass::PlayRecords(std::size_t count)
{
    const std::vector<DrawRecord>& records = m_engine.Records();
    for (; m_recordsPlayed < std::min(count, records.size()); ++m_recordsPlayed)
        m_engine.PlayRecord(records[m_recordsPlayed]);
}

}
