/*
 * Starts a test's program with fork and execve, optionally sending its output to an unlinked
 * temporary file and capping the size of files it writes, then tracks it by pid until its wait
 * status is taken. Every non-blocking look at the child goes through Reaped, which polls waitpid
 * with WNOHANG and keeps the first status it gets in m_status. Once that status is set, Signal,
 * Stop and the destructor leave the pid alone, because it may already belong to another process.
 * WaitUntil and End poll up to a deadline, Wait kills and reaps on timeout, and the destructor
 * kills and reaps any child whose status was never taken.
 */
#include "Child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

// Supplies the test's own environment when the options give none.
extern char** environ;

namespace kritz::test {

namespace {

// How often a wait for the end asks again.
constexpr auto PollInterval = std::chrono::milliseconds(2);

// A name containing a slash is used as given. Otherwise each PATH folder is tried in order, with
// an empty entry meaning the current directory, and the first executable hit wins. With no hit,
// the bare name goes to execve, which resolves it against the current directory.
std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return name;
}

// The pointers point into `strings`, which must outlive them and must not be resized. The trailing
// null ends the array, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}

Child::Child(std::vector<std::string> args, ChildOptions options)
{
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe in a copy of a process may be made.
    const std::string program = FindProgram(args.at(0));
    std::vector<char*> argv = Pointers(args);
    std::vector<std::string> environment = std::move(options.environment);
    if (environment.empty()) {
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
    }
    std::vector<char*> envp = Pointers(environment);
    if (options.captureOutput) {
        const std::string dir = std::filesystem::temp_directory_path().string();
        // O_TMPFILE gives a file with no name, so nothing is left on disk. O_CLOEXEC keeps it out
        // of other children, while dup2 in this child makes copies without the flag.
        m_output = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        EXPECT_GE(m_output, 0) << "no file for the output of " << program;
    }
    // Without capture, both streams go to /dev/null. The parent closes this descriptor right after
    // the fork.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int output = m_output >= 0 ? m_output : null;
    const std::optional<rlimit> limit =
        options.fileSizeLimit ? std::optional(rlimit{*options.fileSizeLimit, *options.fileSizeLimit}) : std::nullopt;

    m_pid = fork();
    if (m_pid == 0) {
        if (limit) {
            setrlimit(RLIMIT_FSIZE, &*limit);
            // An ignored signal stays ignored across execve, so the limit still holds in the new
            // program.
            signal(SIGXFSZ, SIG_IGN);
        }
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stream flushes copied
        // from the test process, and 127 matches what Reaped reports for a child that never
        // started.
        _exit(127);
    }
    close(null);
    EXPECT_GT(m_pid, 0) << "cannot start " << program;
}

Child::~Child()
{
    // Only a child whose status was never taken is killed and reaped, so no zombie is left behind.
    if (m_pid > 0 && !m_status) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        close(m_output);
}

void Child::Signal(int signal) const
{
    // After reaping, the pid may name another process, so no signal is sent.
    if (m_pid > 0 && !m_status)
        kill(m_pid, signal);
}

void Child::Continue() const { Signal(SIGCONT); }

bool Child::Stop()
{
    if (m_pid <= 0 || m_status)
        return false;
    kill(m_pid, SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid report the stop. If the child ends first, its status is kept so that
    // later waits see it.
    while (waitpid(m_pid, &status, WUNTRACED) == m_pid) {
        if (WIFSTOPPED(status))
            return true;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            m_status = status;
            return false;
        }
    }
    return false;
}

bool Child::Reaped()
{
    if (m_status)
        return true;
    if (m_pid <= 0) {
        m_status = 127 << 8;  // never started: as a shell reports it
        return true;
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs, leaving m_status empty.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value();
}

bool Child::WaitUntil(const std::function<bool()>& ready, Clock::duration limit, Clock::duration interval)
{
    // ready is asked before the deadline is checked, so even a zero limit asks it once. A child
    // that has ended makes the wait return false at once.
    for (const auto deadline = Clock::now() + limit;; std::this_thread::sleep_for(interval)) {
        if (ready())
            return true;
        if (Reaped() || Clock::now() >= deadline)
            return false;
    }
}

std::optional<int> Child::End(Clock::duration limit)
{
    // With a zero limit, Reaped is called once and nothing sleeps; Running asks this way.
    for (const auto deadline = Clock::now() + limit; !Reaped() && Clock::now() < deadline;)
        std::this_thread::sleep_for(PollInterval);
    return m_status;
}

int Child::Wait(Clock::duration limit)
{
    if (const auto status = End(limit))
        return *status;
    ADD_FAILURE() << "the program still runs after " << std::chrono::duration<double>(limit).count() << " s";
    // The child is killed and reaped after the failure is recorded, so the test can go on and the
    // destructor has nothing left to do.
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_status = status;
    return status;
}

std::string Child::Output() const
{
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        // pread at explicit offsets leaves alone the file offset shared with the child. Without
        // capture, nothing is read and the text is empty.
        const ssize_t got = m_output >= 0 ? pread(m_output, block, sizeof block, at) : 0;
        if (got <= 0)
            return text;
        text.append(block, static_cast<std::size_t>(got));
        at += got;
    }
}

}
