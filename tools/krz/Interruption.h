// Ctrl-C, SIGTERM and SIGHUP while krz writes a file. Either the work stops
// between two steps (a long export: it removes what it had begun, and the
// program then ends as the signal would have ended it), or the program ends
// at once, with the replacement's temporary removed first. The libraries
// install no handler; krz does, here.
#pragma once

#include <cstdint>

namespace kritz::krz {

class Interruption {
public:
    enum class Mode : std::uint8_t {
        Stop,  // the signal is noted; the work asks Requested() between steps
        End,   // the signal ends the program at once, leaving no temporary
    };

    explicit Interruption(Mode mode);
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal that asked to stop, or 0.
    static int Requested();
    // Ends the program for the signal, with the status it gives. Call once
    // everything begun is cleaned up and this object is gone.
    [[noreturn]] static void EndFor(int signal);

private:
    Mode m_mode;
};

}
