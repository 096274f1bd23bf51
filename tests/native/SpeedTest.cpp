// The speed grammar krz render --speed and kritz --speed share.
#include "Speed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kritz {
namespace {

// Accepts digits with an optional point at either end, an exponent, one trailing lowercase x, and
// blanks around the text. A sign or hex is refused. Results are reduced fractions: "2.5E+2x" gives
// 250/1 and ".5" gives 1/2. A value that truncates to zero is refused.
TEST(Speed, ParsesDecimalsExponentsAndATrailingX)
{
    const struct {
        std::string_view text;
        std::optional<Speed> speed;
    } cases[] = {
        {"2", Speed{2, 1}},
        {"2.5", Speed{5, 2}},
        {"2.5x", Speed{5, 2}},
        {" 2.5x\t", Speed{5, 2}},
        {".5", Speed{1, 2}},
        {"3.", Speed{3, 1}},
        {"0.3", Speed{3, 10}},
        {"1e-3", Speed{1, 1000}},
        {"2.5E+2x", Speed{250, 1}},
        {"0.000000001", Speed{1, 1000000000}},
        {"1000000", Speed{1000000, 1}},
        // Digits past the 18th significant one, or the 18th decimal place,
        // are dropped, not rounded.
        {"18446744073709551615", Speed{18446744073709551600u, 1}},
        {"1.0000000000000000019", Speed{1, 1}},
        {"0.0000000000000000019", Speed{1, 1000000000000000000}},
        {"0", std::nullopt},
        {"0.0000000000000000001", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1e20", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {".", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"2xx", std::nullopt},
        {"2X", std::nullopt},
        {"2 x", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"1e5000", std::nullopt},
        {"fast", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto speed = ParseSpeed(c.text);
        EXPECT_EQ(speed.has_value(), c.speed.has_value()) << "'" << c.text << "'";
        if (speed && c.speed) {
            // The fields are compared one at a time because == compares by value, which would
            // accept 2/4 for 1/2.
            EXPECT_EQ(speed->num, c.speed->num) << "'" << c.text << "': in lowest terms";
            EXPECT_EQ(speed->den, c.speed->den) << "'" << c.text << "'";
        }
    }
}

// Ordering is by cross products: a third exceeds 0.333333333 because 1 × 1000000000 is more than
// 333333333 × 3. The last case needs products wider than 64 bits.
TEST(Speed, ComparesByValue)
{
    EXPECT_EQ((Speed{1, 2}), (Speed{4, 8}));
    EXPECT_GT((Speed{1, 3}), (Speed{333333333, 1000000000})) << "a third is more than 0.333333333";
    EXPECT_GT((Speed{UINT64_MAX, 1}), (Speed{UINT64_MAX, 2})) << "products beyond 64 bits";
}

}
}
