#include "Timelapse.h"

#include <cmath>

namespace kritz {

TimelapsePlan::TimelapsePlan(std::uint64_t passMs, std::uint32_t fps, double speed, std::uint64_t showResultMs,
                             std::uint64_t holdEndMs)
    : m_fps(fps)
    , m_speed(speed)
    , m_showResultFrames(FramesOf(showResultMs, fps))
    , m_holdEndFrames(FramesOf(holdEndMs, fps))
{
    // Every frame whose moment lies before the pass's end, where the replay
    // would clear the screen: k / fps * speed < passMs / 1000.
    const long double frames = static_cast<long double>(passMs) * fps / (1000.0L * speed);
    m_replayFrames = static_cast<std::uint64_t>(std::ceil(frames));
    while (m_replayFrames > 0 && MomentMs(m_replayFrames - 1) >= passMs)
        --m_replayFrames;
}

std::uint64_t TimelapsePlan::MomentMs(std::uint64_t k) const
{
    return static_cast<std::uint64_t>(std::floor(static_cast<long double>(k) * 1000.0L * m_speed / m_fps));
}

std::uint64_t TimelapsePlan::FramesOf(std::uint64_t ms, std::uint32_t fps)
{
    if (ms == 0)
        return 0;
    const std::uint64_t frames = (ms * fps + 500) / 1000;
    return frames == 0 ? 1 : frames;
}

}
