#include "EllipseSpans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kritz::render {

namespace {

// Products of two squares of up to 32 bits each need all 128 bits, so every
// comparison below is arranged to have no negative side and no factor 2.
__extension__ using Wide = unsigned __int128;

Wide Sq(std::int64_t v) { return Wide(std::llabs(v)) * Wide(std::llabs(v)); }

// The largest x in [parity, limit] with x ≡ parity (mod 2) and fits(x),
// where fits holds from parity up to some point and not after; -1 when none
// fits. `guess` comes from floating point; exact checks settle the rest.
template <class Fits>
std::int64_t LargestFitting(std::int64_t limit, std::int64_t parity, double guess, const Fits& fits)
{
    if (limit < parity)
        return -1;
    auto onGrid = [&](std::int64_t x) { return x - ((x - parity) & 1); };
    const double clamped = std::clamp(guess, 0.0, static_cast<double>(limit));
    std::int64_t x = onGrid(std::clamp<std::int64_t>(static_cast<std::int64_t>(clamped) + 2, parity, limit));
    while (x >= parity && !fits(x))
        x -= 2;
    while (x + 2 <= limit && fits(x + 2))
        x += 2;
    return x >= parity ? x : -1;
}

double Root(double v) { return std::sqrt(std::max(v, 0.0)); }

// The largest x in [parity, limit] with x ≡ parity (mod 2) and holds(x),
// where holds is true up to some point and false after; -1 when none.
template <class Holds>
std::int64_t LastHolding(std::int64_t limit, std::int64_t parity, const Holds& holds)
{
    if (limit < parity || !holds(parity))
        return -1;
    std::int64_t lo = 0;  // holds at parity + 2 * lo
    std::int64_t hi = (limit - parity) / 2 + 1;  // fails at parity + 2 * hi, or past the limit
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (holds(parity + 2 * mid) ? lo : hi) = mid;
    }
    return parity + 2 * lo;
}

}

// In doubled units the centre and both radii are whole: the horizontal
// radius is A = width - 1, the vertical B = height - 1, and a pixel lies
// (X, Y) from the centre with X ≡ A and Y ≡ B (mod 2). How far a pixel is
// off the curve is measured by the curve's equation,
// F = X²B² + Y²A² - A²B², not by distance.
EllipseSpans::EllipseSpans(std::int64_t width, std::int64_t height)
    : m_width(width)
    , m_height(height)
    , m_A(width - 1)
    , m_B(height - 1)
    , m_lastY(m_B)
    , m_lastTipY(m_B)
{
    if (m_A < 2 || m_B < 2)
        return;
    // The middle column m beats the one beside it, m + 2, from the row where
    // F(m) + F(m + 2) >= 0, that is Y²A² >= (A² - (m + 1)² - 1)B².
    const std::int64_t m = m_A & 1;
    const Wide need = (Sq(m_A) - Sq(m + 1) - 1) * Sq(m_B);
    const auto beaten = [&](std::int64_t Y) { return Sq(Y) * Sq(m_A) < need; };
    const double guess = static_cast<double>(m_B) * Root(1.0 - double(Sq(m + 1) + 1) / double(Sq(m_A)));
    const std::int64_t lastBeaten = LargestFitting(m_B, m_B & 1, guess, beaten);
    m_lastY = lastBeaten < 0 ? (m_B & 1) : lastBeaten + 2;
    m_lastTipY = m_lastY;
    // Past that row, the two middle columns of an even width go on up to
    // the last row whose pixel centres lie strictly inside the curve,
    // F(1, Y) < 0, as measured on GDI.
    if (m == 1) {
        const Wide inside = (Sq(m_A) - 1) * Sq(m_B);
        const double tipGuess = static_cast<double>(m_B) * Root(1.0 - 1.0 / double(Sq(m_A)));
        m_lastTipY = std::max(m_lastY, LargestFitting(m_B, m_B & 1, tipGuess, [&](std::int64_t Y) {
            return Sq(Y) * Sq(m_A) < inside;
        }));
    }
    m_lastSteepY = LastHolding(m_lastY, m_B & 1, [&](std::int64_t Y) { return Sq(m_B) * RowReach(Y) > Sq(m_A) * Y; });
    m_firstFlatX = LastHolding(m_A, m, [&](std::int64_t X) { return Sq(m_B) * X <= Sq(m_A) * NearestRow(X); });
}

// The column nearest the curve in row Y: X beats X - 2 while
// F(X) + F(X - 2) < 0, that is ((X - 1)² + 1)B² < A²(B² - Y²); exact ties
// go to the inner column.
std::int64_t EllipseSpans::RowReach(std::int64_t Y) const
{
    const std::int64_t m = m_A & 1;
    const Wide room = Sq(m_A) * (Sq(m_B) - Sq(Y));
    const double guess = static_cast<double>(m_A) * Root(1.0 - std::pow(double(Y) / double(m_B), 2)) + 1;
    return LargestFitting(m_A, m, guess, [&](std::int64_t X) { return X == m || (Sq(X - 1) + 1) * Sq(m_B) < room; });
}

// The outermost column whose nearest row is Y or further out: Y beats Y - 2
// while F(Y) + F(Y - 2) <= 0, that is X²B² <= A²(B² - (Y - 1)² - 1); exact
// ties go to the outer row. -1 when none.
std::int64_t EllipseSpans::ColumnReach(std::int64_t Y) const
{
    if (Y < 2)
        return m_A;
    if (Sq(Y - 1) + 1 > Sq(m_B))
        return -1;
    const Wide room = Sq(m_A) * (Sq(m_B) - Sq(Y - 1) - 1);
    const double guess = static_cast<double>(m_A) * Root(1.0 - double(Sq(Y - 1) + 1) / double(Sq(m_B)));
    return LargestFitting(m_A, m_A & 1, guess, [&](std::int64_t X) { return Sq(X) * Sq(m_B) <= room; });
}

// The row nearest the curve in column X: the outermost Y that beats Y - 2.
std::int64_t EllipseSpans::NearestRow(std::int64_t X) const
{
    const double guess = static_cast<double>(m_B) * Root(1.0 - std::pow(double(X) / double(m_A), 2)) + 1;
    return LargestFitting(m_B, m_B & 1, guess, [&](std::int64_t Y) {
        return Y < 2 || (Sq(Y - 1) + 1 <= Sq(m_B) && Sq(X) * Sq(m_B) <= Sq(m_A) * (Sq(m_B) - Sq(Y - 1) - 1));
    });
}

// Where the curve is steep (B²X > A²Y) a row takes its own nearest column;
// where it is flat, the outermost column whose nearest row it is. The rows
// past the first that reaches the middle column stay empty, so a thin tall
// ellipse loses its tips, but for the middle columns of an even width.
// Going inward from the last steep row, the walk climbs at most one row per
// column: a flat column lands on its nearest row or on the last steep row
// plus its distance in columns from the first flat column, whichever is
// nearer the centre.
Span EllipseSpans::Row(std::int64_t r) const
{
    for (const auto& [row, span] : m_recent) {
        if (row == r)
            return span;
    }
    const Span span = ComputeRow(r);
    m_recent[m_nextRecent++ % m_recent.size()] = {r, span};
    return span;
}

Span EllipseSpans::ComputeRow(std::int64_t r) const
{
    if (m_A < 2 || m_B < 2)
        return {0, m_width};
    const std::int64_t Y = std::llabs(2 * r - m_B);
    const std::int64_t m = m_A & 1;
    if (Y > m_lastY)
        return Y <= m_lastTipY ? Span{(m_A - m) / 2, (m_A + m) / 2 + 1} : Span{};
    std::int64_t X = -1;
    const std::int64_t own = RowReach(Y);
    if (own == m || Sq(m_B) * own > Sq(m_A) * Y)
        X = own;
    const std::int64_t flatLimit = static_cast<std::int64_t>(std::min<Wide>(Sq(m_A) * Y / Sq(m_B), m_A));
    const std::int64_t flat = std::min(ColumnReach(Y), flatLimit - ((flatLimit - m) & 1));
    const std::int64_t further = Y + 2 <= m_B ? ColumnReach(Y + 2) : -1;
    // The outermost flat column the lagging walk can bring to row Y.
    const std::int64_t lagged = m_lastSteepY < 0 ? m_A : m_lastSteepY + m_firstFlatX + 2 - Y;
    const std::int64_t reached = std::min(flat, lagged);
    if (reached >= m && reached > further)
        X = std::max(X, reached);
    // The column the walk holds back on row Y, though its nearest row lies further out.
    if (m_lastSteepY >= 0 && lagged >= m && lagged <= m_firstFlatX && lagged <= further)
        X = std::max(X, lagged);
    if (X < 0)
        return {};
    return {(m_A - X) / 2, (m_A + X) / 2 + 1};
}

}
