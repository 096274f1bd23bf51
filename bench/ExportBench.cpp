// A timelapse's cost against its encoder's: the sample and a long
// generated drawing exported to MP4 at 1920 x 1080, 30 frames a second,
// with krz render's defaults.
//
// Kritz's own work (replay, drawing, placing and converting colours) runs
// on the exporting thread between the calls into the encoder; the encoder
// works inside those calls and on threads of its own. Kritz's share is its
// CPU time out of the whole process's; the wall times say how long the
// exporting thread spent outside the encoder's calls.
#include "DrawingMix.h"
#include "Export.h"
#include "PosixFiles.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

namespace {

using namespace kritz;
using Seconds = std::chrono::duration<double>;

Seconds Cpu(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return Seconds(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
}

void Measure(const char* name, const exports::ExportOptions& options, std::vector<DrawRecord> records)
{
    const std::size_t count = records.size();
    PosixFiles files;
    const Seconds process = Cpu(CLOCK_PROCESS_CPUTIME_ID);
    const Seconds thread = Cpu(CLOCK_THREAD_CPUTIME_ID);
    const exports::ExportTimes times =
        exports::ExportTimelapse(options, std::move(records), files, [](std::uint64_t, std::uint64_t) {});
    const double processCpu = (Cpu(CLOCK_PROCESS_CPUTIME_ID) - process).count();
    const double ownCpu = (Cpu(CLOCK_THREAD_CPUTIME_ID) - thread - Seconds(times.encoder.cpu)).count();
    const double wall = Seconds(times.total).count();
    const double encoderWall = Seconds(times.encoder.wall).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-7s %7zu records %4llu frames | CPU: all %6.2f s, Kritz %5.2f s = %4.1f %% | wall: %6.2f s, "
                "outside the encoder %5.2f s = %4.1f %% | peak memory %ld MB\n",
                name, count, static_cast<unsigned long long>(times.frames), processCpu, ownCpu,
                100 * ownCpu / processCpu, wall, wall - encoderWall, 100 * (wall - encoderWall) / wall,
                usage.ru_maxrss / 1024);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: export_bench SAMPLE.Krz\n");
        return 2;
    }
    const auto out =
        std::filesystem::temp_directory_path() / ("kritz-export-bench-" + std::to_string(getpid()) + ".mp4");
    exports::ExportOptions options;
    options.output = out.string();
    options.format = exports::FormatOf(options.output);
    options.fit = CanvasSize{1920, 1080};

    Measure("sample", options, LoadRecords(argv[1]));
    std::mt19937 random(7);
    std::vector<DrawRecord> drawing;
    while (drawing.size() < 200000)
        bench::AppendStep(random, drawing);
    Measure("long", options, std::move(drawing));
    std::filesystem::remove(out);
    return 0;
}
