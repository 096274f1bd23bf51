#include "Timelapse.h"
#include "Int128.h"

namespace kritz {

TimelapsePlan::TimelapsePlan(std::uint64_t passMs, std::uint32_t fps, Speed speed, std::uint64_t showResultMs,
                             std::uint64_t holdEndMs)
    : m_fps(fps)
    , m_speed(speed)
    , m_showResultFrames(FramesOf(showResultMs, fps))
    , m_holdEndFrames(FramesOf(holdEndMs, fps))
{
    // Every frame whose moment lies before the pass's end, where the replay
    // would clear the screen: k * 1000 * num < passMs * fps * den. The
    // product passMs * fps fits in 72 bits, so only its product with den can
    // leave 128 bits, and then the count is beyond any 64-bit one.
    const Uint128 passFps = Uint128{passMs} * fps;
    const Uint128 unit = Uint128{1000} * speed.num;
    if (passFps > ~Uint128{0} / speed.den) {
        m_replayFrames = Unbounded;
        return;
    }
    const Uint128 product = passFps * speed.den;
    const Uint128 frames = product / unit + (product % unit != 0);
    m_replayFrames = frames >= Unbounded ? Unbounded : static_cast<std::uint64_t>(frames);
}

std::uint64_t TimelapsePlan::Frames() const
{
    const std::uint64_t ends = m_showResultFrames + m_holdEndFrames;
    return m_replayFrames > Unbounded - ends ? Unbounded : m_replayFrames + ends;
}

std::uint64_t TimelapsePlan::MomentMs(std::uint64_t k) const
{
    return static_cast<std::uint64_t>(Uint128{k} * 1000 * m_speed.num / (Uint128{m_fps} * m_speed.den));
}

std::uint64_t TimelapsePlan::FramesOf(std::uint64_t ms, std::uint32_t fps)
{
    if (ms == 0)
        return 0;
    const std::uint64_t frames = (ms * fps + 500) / 1000;
    return frames == 0 ? 1 : frames;
}

}
