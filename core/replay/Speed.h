// How many times faster than recorded a replay runs, as an exact fraction,
// and the one way the programs read it from a command line.
#pragma once

#include "Int128.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kritz {

// Frame counts, moments and clock readings come from integers, so that a
// timelapse of a given duration has exactly the frames that duration holds
// and a replay at 0.3x waits no millisecond too few.
struct Speed {
    std::uint64_t num = 1;  // above 0
    std::uint64_t den = 1;  // above 0

    // By value: 1/2 equals 2/4.
    friend bool operator==(Speed a, Speed b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(Speed a, Speed b)
    {
        return Uint128{a.num} * b.den <=> Uint128{b.num} * a.den;
    }
};

// "2", "2.5", "2.5x", ".5", "1e-3", "2.5E+2x": a decimal number above 0,
// with an optional exponent and an optional trailing x, blanks around it
// ignored. Digits past the 18th significant one, or the 18th decimal place,
// are dropped, so that the fraction stays within 64 bits; empty for anything
// else, zero and values beyond 64 bits included. Each program checks its own
// range.
std::optional<Speed> ParseSpeed(std::string_view text);

}
