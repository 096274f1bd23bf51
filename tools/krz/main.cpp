#include "Krz.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A reader that goes away shows as a failed write, which krz ends on
    // quietly, alike on every system.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        std::ios::sync_with_stdio(false);
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        return kritz::krz::RunKrz(args, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        // Straight to stderr: the streams may need memory themselves.
        std::fputs("krz: out of memory\n", stderr);
        return 1;
    }
}
