// Ctrl-C, SIGTERM and SIGHUP during a long export: the work stops between
// two frames, removes what it had begun, and the program then ends as the
// signal would have ended it.
#pragma once

namespace kritz::krz {

class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal that asked to stop, or 0.
    static int Requested();
    // Ends the program for the signal, with the status it gives. Call once
    // everything begun is cleaned up and this object is gone.
    [[noreturn]] static void EndFor(int signal);
};

}
