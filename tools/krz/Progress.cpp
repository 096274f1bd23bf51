/*
 * Draws a text progress bar on a stream. Update limits redraws to one every 200 ms, except when
 * the count reaches the total, and Draw writes a carriage return, the bar, the percentage, the
 * counts, an estimate of the time left, then clears the rest of the line. The destructor clears
 * the line once anything has been drawn.
 */
#include "Progress.h"

#include <cstdio>
#include <ostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kritz::krz {

namespace {

constexpr int BarWidth = 30;

// Hours appear only from one hour on: 125 gives "2:05", 3725 gives "1:02:05".
std::string Clock(std::uint64_t seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    return text;
}

}

// A total of 0 turns the bar off, so Draw never divides by zero.
Progress::Progress(std::ostream& out, bool show, std::uint64_t total, std::string what)
    : m_out(out), m_show(show && total > 0), m_total(total), m_what(std::move(what)),
      m_start(std::chrono::steady_clock::now())
{
}

Progress::~Progress()
{
    if (m_drawnOnce)
        m_out << "\r\033[K" << std::flush;  // the line the bar took, cleared
}

bool Progress::ErrorIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

void Progress::Update(std::uint64_t done)
{
    if (!m_show)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Skips a redraw within 200 ms of the last one unless the work is complete, so the final count
    // is always shown.
    if (m_drawnOnce && now - m_drawn < std::chrono::milliseconds(200) && done < m_total)
        return;
    m_drawn = now;
    m_drawnOnce = true;
    Draw(done);
}

void Progress::Draw(std::uint64_t done)
{
    const double part = static_cast<double>(done) / static_cast<double>(m_total);
    // Truncated: 50 of 200 is 0.25, and 0.25 × 30 = 7.5, which fills 7 cells.
    const int filled = static_cast<int>(part * BarWidth);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::string line = "\r[" + std::string(static_cast<std::size_t>(filled), '#')
                       + std::string(static_cast<std::size_t>(BarWidth - filled), '.') + "] ";
    char figures[96];
    std::snprintf(figures, sizeof figures, "%3d%%  %llu/%llu %s", static_cast<int>(part * 100),
                  static_cast<unsigned long long>(done), static_cast<unsigned long long>(m_total), m_what.c_str());
    line += figures;
    if (done > 0 && done < m_total)
        line += "  " + Clock(static_cast<std::uint64_t>(elapsed / part * (1 - part) + 0.5)) + " left";
    // Erasing to the end of the line removes what a longer earlier line left behind.
    m_out << line << "\033[K" << std::flush;
}

}
