#include "Interruption.h"

#include "PlatformFiles.h"

#include <csignal>
#include <cstdlib>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace kritz::krz {

namespace {

volatile std::sig_atomic_t s_requested = 0;

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD)
{
    s_requested = SIGINT;
    return TRUE;
}
#else
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction s_previous[std::size(Signals)];

extern "C" void OnSignal(int signal) { s_requested = signal; }

extern "C" void RemoveTemporaryThenEnd(int signal)
{
    RemovePendingReplacement();
    // Installed with SA_RESETHAND: raised again, the signal ends the program
    // as it would have, with its status.
    ::raise(signal);
}
#endif

}

Interruption::Interruption(Mode mode)
    : m_mode(mode)
{
    s_requested = 0;
#ifdef _WIN32
    // Ending at once is what Ctrl-C does to a console program anyway.
    if (m_mode == Mode::Stop)
        SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        struct sigaction handler {};
        handler.sa_handler = m_mode == Mode::Stop ? OnSignal : RemoveTemporaryThenEnd;
        handler.sa_flags = m_mode == Mode::Stop ? 0 : SA_RESETHAND;
        sigemptyset(&handler.sa_mask);
        sigaction(Signals[i], nullptr, &s_previous[i]);
        // A signal the program ignores stays ignored.
        if (s_previous[i].sa_handler != SIG_IGN)
            sigaction(Signals[i], &handler, nullptr);
    }
#endif
}

Interruption::~Interruption()
{
#ifdef _WIN32
    if (m_mode == Mode::Stop)
        SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &s_previous[i], nullptr);
#endif
}

int Interruption::Requested() { return s_requested; }

void Interruption::EndFor(int signal)
{
#ifdef _WIN32
    std::_Exit(128 + signal);
#else
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
#endif
}

}
