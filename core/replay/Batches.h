// How the replay groups records into the batches it shows one at a time: a
// pen stroke, a run of like shapes, a fill or a pause.
#pragma once

#include "DrawRecord.h"

#include <cstdint>
#include <span>

namespace kritz {

// The end (exclusive) of the batch led by the record at `lead`, which must
// be an index of `records`. The lead always belongs to its batch.
std::size_t BatchEnd(std::span<const DrawRecord> records, std::size_t lead);

// The same batches for records that arrive one at a time, in file order,
// with no look at the records still to come.
class Batcher {
public:
    // True when the record leads a new batch; the first record always does.
    bool Leads(const DrawRecord& record);

    // The batch rule and the wait of one kind of record, by kind.
    struct Rule;

private:
    friend class PassCounter;
    bool Step(std::uint16_t kind, const Rule& rule);

    std::uint16_t m_leadKind = 0;  // group << 8 | action
    bool m_leadPen = false;
    bool m_open = false;  // later records may join the lead's batch
};

// The wait after a drawing record: its Delay, or 1 ms with averaged delays
// whatever the Delay.
inline std::uint32_t StrokeDelay(std::uint16_t delay, bool averagedDelays) { return averagedDelays ? 1 : delay; }

// Milliseconds the replay waits after playing a record: a drawing record its
// Delay (1 ms with averaged delays), a pause record its Duration, all others
// nothing.
std::uint32_t RecordWait(const DrawRecord& record, bool averagedDelays);

// The pause after every batch, the shortest interval of the system's
// message timer.
inline constexpr std::uint32_t BatchGapMs = 10;

// How the replay paces itself: each record's wait recorded or averaged, and
// every wait (a record's, a pause's, a batch gap) cut to at most maxWaitMs,
// so that a timelapse skips the minutes a person sat idle.
inline constexpr std::uint32_t NoMaxWait = UINT32_MAX;
struct Pacing {
    bool averagedDelays = true;
    std::uint32_t maxWaitMs = NoMaxWait;

    std::uint32_t Cut(std::uint32_t waitMs) const { return waitMs < maxWaitMs ? waitMs : maxWaitMs; }
    std::uint32_t Wait(const DrawRecord& record) const;
    std::uint32_t Gap() const { return Cut(BatchGapMs); }
};

struct ReplayDuration {
    std::size_t batches = 0;
    std::uint64_t milliseconds = 0;  // one pass, batch gaps included
};

// One pass of the replay on its timeline.
ReplayDuration PassDuration(std::span<const DrawRecord> records, const Pacing& pacing);
inline ReplayDuration PassDuration(std::span<const DrawRecord> records, bool averagedDelays)
{
    return PassDuration(records, Pacing{averagedDelays});
}

// PassDuration of records that arrive a block at a time, in file order.
class PassCounter {
public:
    void Add(std::span<const DrawRecord> records);
    // The records' waits alone, without the batch gaps.
    std::uint64_t WaitMs(bool averagedDelays) const { return m_waitMs[averagedDelays]; }
    ReplayDuration Duration(bool averagedDelays) const
    {
        return {m_batches, m_waitMs[averagedDelays] + std::uint64_t{BatchGapMs} * m_batches};
    }

private:
    Batcher m_batcher;
    std::size_t m_batches = 0;
    std::uint64_t m_waitMs[2] = {};  // recorded, averaged
    std::uint32_t m_runKind = KindCount;  // the kind of the last record; none yet
    bool m_runLeads = false;              // whether another of that kind would lead
};

}
