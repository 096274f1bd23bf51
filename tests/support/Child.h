// A program a test starts: waited for with a deadline, its output kept when
// asked, and ended and reaped however the test leaves, a failed assertion
// included. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kritz::test {

using Clock = std::chrono::steady_clock;
// Long enough for a loaded machine, short of a test's time limit.
inline constexpr Clock::duration Patience = std::chrono::seconds(20);

struct ChildOptions {
    // The whole environment; the test's own when empty.
    std::vector<std::string> environment{};
    // Standard output and errors together into Output(); else thrown away.
    bool captureOutput = false;
    // Bytes at most in any file the program writes: a write past it fails
    // with EFBIG, as on a full disk, instead of ending the program.
    std::optional<std::uint64_t> fileSizeLimit{};
};

class Child {
public:
    // args[0] is a path, or a name looked up on PATH. It inherits every
    // descriptor not marked close-on-exec. A failure to start fails the test.
    explicit Child(std::vector<std::string> args, ChildOptions options = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const;
    // Stops it (SIGSTOP) and waits until it is stopped; false when it has
    // ended instead.
    bool Stop();
    void Continue() const;

    // Waits until `ready` holds, asked every `interval`; false when it does
    // not within `limit`, or the program ends first.
    bool WaitUntil(const std::function<bool()>& ready, Clock::duration limit = Patience,
                   Clock::duration interval = std::chrono::milliseconds(2));
    // The wait status once the program has ended, within `limit`.
    std::optional<int> End(Clock::duration limit = Patience);
    // The wait status; a program still running after `limit` fails the test
    // and is killed.
    int Wait(Clock::duration limit = Patience);
    bool Running() { return !End(Clock::duration::zero()); }

    // What it has written so far, with captureOutput.
    std::string Output() const;

private:
    // Reaps it if it has ended, without waiting.
    bool Reaped();

    pid_t m_pid = -1;
    int m_output = -1;  // the capture file, unlinked
    std::optional<int> m_status;
};

}
