#include "EllipseSpans.h"

#include <cmath>
#include <cstdlib>

namespace kritz::render {

namespace {

// Products of two squared radii of up to 32 bits each need all 128 bits.
__extension__ using Wide = unsigned __int128;

// The largest x in [0, limit] with x ≡ parity (mod 2) and fits(x), where
// fits holds from 0 up to some point and not after; -1 when none fits.
// `guess` comes from floating point; exact checks settle the last steps.
template <class Fits>
std::int64_t LargestFitting(std::int64_t limit, std::int64_t parity, double guess, const Fits& fits)
{
    auto onGrid = [&](std::int64_t x) { return x - ((x - parity) & 1); };
    std::int64_t x = onGrid(std::clamp<std::int64_t>(static_cast<std::int64_t>(guess) + 2, parity, limit));
    while (x >= parity && !fits(x))
        x -= 2;
    while (x + 2 <= limit && fits(x + 2))
        x += 2;
    return x >= parity ? x : -1;
}

}

EllipseSpans::EllipseSpans(std::int64_t width, std::int64_t height)
    : m_width(width)
    , m_height(height)
{
}

// In doubled units the centre and both radii are whole: the horizontal
// radius is A = width - 1, the vertical B = height - 1, and a row lies Y
// from the centre. A row reaches as far as the nearer of two roundings of the
// true curve: the column nearest to it in this row, and the furthest column
// whose own nearest row is this one. Exact halves round toward the centre.
Span EllipseSpans::Row(std::int64_t r) const
{
    const std::int64_t A = m_width - 1;
    const std::int64_t B = m_height - 1;
    const std::int64_t Y = std::llabs(2 * r - B);
    if (B == 0 || A == 0)
        return {0, A + 1};
    const Wide AA = Wide(A) * Wide(A);
    const Wide BB = Wide(B) * Wide(B);
    // The column nearest the curve: (X - 1) < A * sqrt(1 - Y^2 / B^2).
    const Wide rowReach = AA * (BB - Wide(Y) * Wide(Y));
    const double trueX = static_cast<double>(A) * std::sqrt(std::max(0.0, 1.0 - std::pow(double(Y) / double(B), 2)));
    std::int64_t X = LargestFitting(A, A & 1, trueX + 1, [&](std::int64_t x) {
        return x < 1 || Wide(x - 1) * Wide(x - 1) * BB < rowReach;
    });
    // Columns whose nearest row is this one or further out: the curve at X
    // is more than Y - 1 from the centre.
    if (Y >= 1) {
        const Wide columnReach = AA * (BB - Wide(Y - 1) * Wide(Y - 1));
        const double reachX = static_cast<double>(A) * std::sqrt(1.0 - std::pow(double(Y - 1) / double(B), 2));
        X = std::max(X, LargestFitting(A, A & 1, reachX, [&](std::int64_t x) { return Wide(x) * Wide(x) * BB < columnReach; }));
    } else {
        X = A;
    }
    if (X < 0)
        return {};
    return {(A - X) / 2, (A + X) / 2 + 1};
}

}
