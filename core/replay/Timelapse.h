// The frames of a timelapse on the replay's timeline: the finished picture
// first for a while (a thumbnail), then frame k of the replay showing the
// pass `k / fps * speed` seconds after its start, then the finished picture
// held at the end.
#pragma once

#include "Speed.h"

#include <cstdint>

namespace kritz {

class TimelapsePlan {
public:
    // fps at least 1.
    TimelapsePlan(std::uint64_t passMs, std::uint32_t fps, Speed speed, std::uint64_t showResultMs,
                  std::uint64_t holdEndMs);

    std::uint64_t ShowResultFrames() const { return m_showResultFrames; }
    // The frames that show the pass, before its end; Unbounded when there
    // are more than 64 bits count.
    std::uint64_t ReplayFrames() const { return m_replayFrames; }
    std::uint64_t HoldEndFrames() const { return m_holdEndFrames; }
    // All frames, Unbounded when there are more than 64 bits count.
    std::uint64_t Frames() const;

    // The moment of the pass, in milliseconds after its start, that replay
    // frame k shows, for k below ReplayFrames().
    std::uint64_t MomentMs(std::uint64_t k) const;

    // Frames that show `ms` at `fps`: rounded, and at least one for any time
    // above zero.
    static std::uint64_t FramesOf(std::uint64_t ms, std::uint32_t fps);

    static constexpr std::uint64_t Unbounded = UINT64_MAX;

private:
    std::uint32_t m_fps;
    Speed m_speed;
    std::uint64_t m_showResultFrames;
    std::uint64_t m_replayFrames;
    std::uint64_t m_holdEndFrames;
};

}
