// Text rules the programs share.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string_view>

namespace kritz {

// Drops every leading and trailing character whose code is 0 to 32, as the
// programs trim what users type.
inline std::string_view TrimControls(std::string_view text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// An optional sign and one or more decimal digits within the signed 32-bit
// range, and nothing else; empty otherwise. The magnitude is accumulated
// wide, so that -2147483648 is taken and no digit string overflows.
inline std::optional<std::int32_t> ParseInt32(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// A span of time as people write it on a command line: a decimal number
// with a unit, "800ms", "12.5s", "2m", "1h"; a bare number counts seconds.
// Rounded to whole milliseconds, at most about a hundred days; empty for
// anything else, negative times included.
inline std::optional<std::uint64_t> ParseMilliseconds(std::string_view text)
{
    std::uint64_t unit = 1000;
    for (const auto& [suffix, ms] : {std::pair{std::string_view("ms"), 1ull}, std::pair{std::string_view("s"), 1000ull},
                                     std::pair{std::string_view("m"), 60'000ull}, std::pair{std::string_view("h"), 3'600'000ull}}) {
        if (text.ends_with(suffix)) {
            unit = ms;
            text.remove_suffix(suffix.size());
            break;
        }
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((whole.empty() && fraction.empty()) || whole.size() > 10 || fraction.size() > 9)
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    std::uint64_t nanos = 0;  // the fraction, in units of 10^-9
    std::uint64_t scale = 100'000'000;
    for (const char c : fraction) {
        if (c < '0' || c > '9')
            return std::nullopt;
        nanos += static_cast<std::uint64_t>(c - '0') * scale;
        scale /= 10;
    }
    // At most 10^10 units of at most 3.6 * 10^6 ms: far inside 64 bits.
    const std::uint64_t ms = number * unit + (nanos * unit + 500'000'000) / 1'000'000'000;
    constexpr std::uint64_t limit = 100ull * 24 * 3'600'000;
    if (ms > limit)
        return std::nullopt;
    return ms;
}

}
