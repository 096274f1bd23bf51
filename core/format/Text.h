// Text rules the programs share.
#pragma once

#include <cstdint>
#include <optional>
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

}
