// Writes a large animation for the whole-program benchmarks of
// scripts/bench-files:  write_drawing PATH RECORDS
#include "DrawingMix.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: write_drawing PATH RECORDS\n", stderr);
        return 2;
    }
    try {
        kritz::bench::WriteDrawing(argv[1], std::stoull(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_drawing: %s\n", e.what());
        return 1;
    }
    return 0;
}
