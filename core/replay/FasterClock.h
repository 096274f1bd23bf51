// A replay clock that runs a number of times as fast as another: a replay at
// a multiple of its recorded pace, or a fraction of it.
#pragma once

#include "ReplayEngine.h"
#include "Speed.h"
#include "Int128.h"

#include <cstdint>

namespace kritz {

class FasterClock final : public ReplayClock {
public:
    // This clock reads 0 at the base clock's present moment.
    FasterClock(ReplayClock& base, Speed speed)
        : m_base(base)
        , m_speed(speed)
        , m_start(base.NowMs())
    {
    }

    std::int64_t NowMs() override { return At(m_base.NowMs() - m_start); }
    // A step's work takes real time at any pace.
    std::int64_t RealMs() override { return m_base.RealMs(); }

    // The base clock's milliseconds until this clock has gone `ms` further,
    // as a caller of the engine's Step waits; Idle stays Idle, and so does a
    // wait of more than about thirty thousand years.
    std::int64_t BaseMs(std::int64_t ms)
    {
        if (ms == ReplayEngine::Idle)
            return ReplayEngine::Idle;
        const std::int64_t elapsed = m_base.NowMs() - m_start;
        // The first base moment at which this clock reads the target.
        const Int128 target = Int128{At(elapsed)} + ms;
        const Int128 wake = (target * m_speed.den + m_speed.num - 1) / m_speed.num;
        if (wake > Int128{1'000'000'000'000'000})
            return ReplayEngine::Idle;
        return wake > elapsed ? static_cast<std::int64_t>(wake) - elapsed : 0;
    }

private:

    // The product exact in 128 bits; the quotient fits for any pace a
    // program allows.
    std::int64_t At(std::int64_t baseElapsed) const
    {
        const Int128 scaled = Int128{baseElapsed} * m_speed.num;
        const Int128 den = m_speed.den;
        // Floored, also before the start.
        return static_cast<std::int64_t>(scaled >= 0 ? scaled / den : -((-scaled + den - 1) / den));
    }

    ReplayClock& m_base;
    Speed m_speed;
    std::int64_t m_start;
};

}
