#include "EllipseSpans.h"
#include "Int128.h"

#include <algorithm>
#include <cmath>

namespace kritz::render {

// GDI walks the lower right quarter of the outline from the right end of the
// middle row, (a, height / 2) with a = width - 1, b = height - 1, as an
// error walk, as measured on every box up to 40 x 40: at each pixel it steps
// one column in where 2e >= dx and one row out where 2e <= dy (both at once
// is a diagonal step), and it stops once it passes the middle column; the
// other quarters mirror it, so a thin tall ellipse loses its tips but for
// the middle columns of an even width. The error e and the increments dx, dy
// depend only on how many columns (i) and rows (j) the walk has stepped:
// written out in i and j and divided by 8, with p = b mod 2 and
//   Q(i, j) = b²i(i + 2 - a) + b²(1 - a) + a²(1 + p) + a²j(j + 2 + p),
// 2e <= dy is Q(i, j) <= a²(2 + p + 4j) / 4 and 2e < dx is
// Q(i, j) - b²i <= (2b²(1 - a) - a²p - 1) / 4, both rounded down. Along a
// row, each turns true as i grows and stays true.
EllipseSpans::EllipseSpans(std::int64_t width, std::int64_t height)
    : m_width(width)
    , m_height(height)
    , m_a(width - 1)
    , m_b(height - 1)
    , m_a2(Int128(m_a) * m_a)
    , m_b2(Int128(m_b) * m_b)
    , m_keepLimit(FloorDiv(2 * m_b2 * (1 - m_a) - m_a2 * (m_b & 1) - 1, 4))
    , m_lastColumn(m_a - width / 2)
{
}

Int128 EllipseSpans::Q(std::int64_t i, std::int64_t j) const
{
    const std::int64_t p = m_b & 1;
    return m_b2 * (Int128(i) * (i + 2 - m_a)) + m_b2 * (1 - m_a) + m_a2 * (1 + p) + m_a2 * (Int128(j) * (j + 2 + p));
}

bool EllipseSpans::StepsOut(std::int64_t i, std::int64_t j) const
{
    return Q(i, j) <= m_a2 * (2 + (m_b & 1) + 4 * Int128(j)) / 4;
}

bool EllipseSpans::KeepsColumn(std::int64_t i, std::int64_t j) const { return Q(i, j) - m_b2 * i <= m_keepLimit; }

// The fewest columns in, up to one past the last, at which test holds on
// row j; `guess` comes from floating point, and exact tests settle the rest.
template <class Test>
std::int64_t EllipseSpans::FirstHolding(std::int64_t j, const Test& test, double guess) const
{
    std::int64_t fails = -1, holds = m_lastColumn + 1;
    const auto settle = [&](std::int64_t i) {
        if (i > fails && i < holds)
            ((this->*test)(i, j) ? holds : fails) = i;
    };
    const double clamped = std::clamp(guess, 0.0, static_cast<double>(m_lastColumn));
    const auto near = static_cast<std::int64_t>(std::ceil(clamped));
    settle(near);
    settle(holds == near ? near - 1 : near + 1);
    while (holds - fails > 1)
        settle(fails + (holds - fails) / 2);
    return holds;
}

// The smaller root of b²i² - b²c1 i + c0, where a test along a row turns
// true; past the last column where it has none.
double EllipseSpans::Root(double c1, double c0) const
{
    const double b2 = static_cast<double>(m_b) * static_cast<double>(m_b);
    const double discriminant = c1 * c1 - 4 * c0 / b2;
    return discriminant < 0 ? static_cast<double>(m_lastColumn + 1) : (c1 - std::sqrt(discriminant)) / 2;
}

// The walk leaves row j where it may step out, but not before the column it
// reached on row j - 1 and kept; it enters the next row one column further
// in if it also steps a column there.
std::int64_t EllipseSpans::Entry(std::int64_t j) const
{
    if (j == 0)
        return 0;
    const double a = static_cast<double>(m_a), a2 = a * a, b2 = static_cast<double>(m_b) * static_cast<double>(m_b);
    const double p = static_cast<double>(m_b & 1);
    const auto rows = [&](std::int64_t k) { return a2 * (1 + p) + a2 * static_cast<double>(k) * static_cast<double>(k + 2 + (m_b & 1)); };
    const double out = static_cast<double>(j - 1);
    const std::int64_t leavesAt = FirstHolding(j - 1, &EllipseSpans::StepsOut,
                                               Root(a - 2, b2 * (1 - a) + rows(j - 1) - a2 * (2 + p + 4 * out) / 4));
    const std::int64_t reached =
        j >= 2 ? FirstHolding(j - 2, &EllipseSpans::KeepsColumn, Root(a - 1, b2 * (1 - a) + rows(j - 2) - (2 * b2 * (1 - a) - a2 * p) / 4))
               : 0;
    const std::int64_t leaves = std::max(leavesAt, reached);
    return KeepsColumn(leaves, j - 1) ? leaves : leaves + 1;
}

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
    if (m_a < 2 || m_b < 2)
        return {0, m_width};
    const std::int64_t middle = m_height / 2;
    const std::int64_t j = (r >= middle ? r : m_height - 1 - r) - middle;
    const std::int64_t in = Entry(j);
    if (in > m_lastColumn)
        return {};
    return {in, m_a - in + 1};
}

}
