// A progress bar for long work, on a terminal: percentage, count and time
// left, redrawn in place a few times a second, and gone when done.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace kritz::krz {

class Progress {
public:
    // Shows nothing unless `show`. `what` names the units counted.
    Progress(std::ostream& out, bool show, std::uint64_t total, std::string what);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(std::uint64_t done);

    // True when standard error is a terminal, where a bar belongs.
    static bool ErrorIsTerminal();

private:
    void Draw(std::uint64_t done);

    std::ostream& m_out;
    bool m_show;
    std::uint64_t m_total;
    std::string m_what;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_drawn;
    bool m_drawnOnce = false;
};

}
