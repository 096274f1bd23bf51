/*
 * Reads a decimal speed into an exact, reduced fraction. Digits collect into a 64-bit significand
 * with a power of ten, the power is applied to the numerator or the denominator, and both are then
 * divided by their gcd.
 */
#include "Speed.h"

#include "Text.h"
#include "Int128.h"

#include <numeric>

namespace kritz {

std::optional<Speed> ParseSpeed(std::string_view text)
{
    constexpr int MaxDecimals = 18;
    text = TrimControls(text);
    if (text.ends_with('x'))
        text.remove_suffix(1);
    std::uint64_t digits = 0;  // the significant digits, at most 18
    int exponent = 0;          // the value is digits * 10^exponent
    bool any = false, point = false;
    std::size_t i = 0;
    // At most one point is taken; "." alone has no digit and fails.
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == '.' && !point)); ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        any = true;
        // Below 10^17, one more digit keeps the significand under 10^18. Leading zeros add
        // nothing: "0.05" gives 5 with exponent -2.
        if (digits < 100000000000000000ull) {
            digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
            exponent -= point;
        } else {
            exponent += !point;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const auto power = ParseInt32(text.substr(i + 1));
        // Bounding the power keeps the exponent sum far from int overflow.
        if (!power || *power < -1000 || *power > 1000)
            return std::nullopt;
        exponent += *power;
    } else if (i != text.size()) {
        return std::nullopt;
    }
    // 1e-20 loses its only digit here and fails as zero.
    for (; exponent < -MaxDecimals && digits > 0; ++exponent)
        digits /= 10;
    // "2.50" becomes 25 with exponent -1.
    for (; digits > 0 && digits % 10 == 0 && exponent < 0; ++exponent)
        digits /= 10;
    // Below 10^18 digits times at most 10^19 stays within 128 bits; the
    // numerator must then fit in 64.
    if (digits == 0 || exponent > 19)
        return std::nullopt;
    Uint128 num = digits;
    std::uint64_t den = 1;
    for (; exponent > 0; --exponent)
        num *= 10;
    for (; exponent < 0; ++exponent)
        den *= 10;
    if (num > UINT64_MAX)
        return std::nullopt;
    // 25/10 reduces to 5/2.
    const std::uint64_t common = std::gcd(static_cast<std::uint64_t>(num), den);
    return Speed{static_cast<std::uint64_t>(num) / common, den / common};
}

}
