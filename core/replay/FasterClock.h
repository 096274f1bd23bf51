// A replay clock that runs a number of times as fast as another: a replay at
// a multiple of its recorded pace, or a fraction of it.
#pragma once

#include "ReplayEngine.h"

#include <cmath>
#include <cstdint>

namespace kritz {

class FasterClock final : public ReplayClock {
public:
    // `speed` above 0; this clock reads 0 at the base clock's present moment.
    FasterClock(ReplayClock& base, double speed)
        : m_base(base)
        , m_speed(speed)
        , m_start(base.NowMs())
    {
    }

    std::int64_t NowMs() override { return At(m_base.NowMs() - m_start); }

    // The base clock's milliseconds until this clock has gone `ms` further,
    // as a caller of the engine's Step waits; Idle stays Idle.
    std::int64_t BaseMs(std::int64_t ms)
    {
        const std::int64_t elapsed = m_base.NowMs() - m_start;
        const double target = static_cast<double>(At(elapsed)) + static_cast<double>(ms);
        const double base = std::ceil(target / m_speed);
        if (ms == ReplayEngine::Idle || base > 1e15)
            return ReplayEngine::Idle;
        // The quotient may round a millisecond short of the target.
        auto wake = static_cast<std::int64_t>(base);
        while (static_cast<double>(At(wake)) < target)
            ++wake;
        return wake > elapsed ? wake - elapsed : 0;
    }

private:
    std::int64_t At(std::int64_t baseElapsed) const
    {
        return static_cast<std::int64_t>(std::floor(static_cast<double>(baseElapsed) * m_speed));
    }

    ReplayClock& m_base;
    double m_speed;
    std::int64_t m_start;
};

}
