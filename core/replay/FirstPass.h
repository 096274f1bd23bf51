// The first pass of a replay on a clock of its own, for pictures of any
// moment of it: the screen saver's engine, batches, waits and 10 ms gaps,
// without the waiting.
#pragma once

#include "ReplayEngine.h"

#include <cstdint>
#include <vector>

namespace kritz {

class FirstPass {
public:
    // `recolorSide` as ReplayEngine::SetRecolorSide takes it.
    FirstPass(ReplayCanvas& canvas, std::vector<DrawRecord> records, const Pacing& pacing,
              std::int32_t recolorSide = RecolorSide);
    FirstPass(const FirstPass&) = delete;
    FirstPass& operator=(const FirstPass&) = delete;

    // Milliseconds from the start to the end of the pass, where the screen
    // saver would clear the screen and start again.
    std::uint64_t Duration() const { return m_duration; }
    // Draws what the engine has drawn `ms` after the start: every record
    // once the pass is over, never the clear that follows. Time only goes
    // on: an earlier moment than the last changes nothing.
    void PlayUntil(std::uint64_t ms);
    // Instead of a moment: draws the records up to the first `count` (all,
    // if there are fewer), as fast as they come.
    void PlayRecords(std::size_t count);

private:
    class StoppedClock final : public ReplayClock {
    public:
        std::int64_t NowMs() override { return now; }
        std::int64_t now = 0;
    };

    StoppedClock m_clock;
    ReplayEngine m_engine;
    std::uint64_t m_duration;
    std::size_t m_recordsPlayed = 0;
    bool m_finished = false;
};

}
