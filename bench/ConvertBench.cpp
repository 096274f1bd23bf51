// Speed of a whole conversion against a plain copy of the same file, and of
// the rescaling alone.
//
// The animation holds 10 million records (120 MB) in the mix of a real
// recording (DrawingMix.h). The benchmarks read it from the page cache after
// the first round, so the figures compare the work per byte, not the disk.
#include "Conversion.h"
#include "DrawRecord.h"
#include "DrawingMix.h"
#include "PosixFiles.h"
#include "RecordIo.h"
#include "Rescale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kritz {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t Records = 10'000'000;
constexpr std::size_t BlockBytes = DrawRecord::Size * BlockRecords; // as the conversion's block

// The animation in a folder of its own, removed at exit.
class Workspace {
public:
    Workspace()
        : m_dir(fs::temp_directory_path() / ("kritz-convert-bench-" + std::to_string(std::random_device{}())))
    {
        fs::create_directories(m_dir);
        bench::WriteDrawing(Source(), Records);
    }
    ~Workspace()
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::string Source() const { return (m_dir / "source.Krz").string(); }
    std::string Dest() const { return (m_dir / "dest.Krz").string(); }
    std::int64_t Bytes() const { return static_cast<std::int64_t>(Records * DrawRecord::Size); }

private:
    fs::path m_dir;
};

const Workspace& Files()
{
    static const Workspace workspace;
    return workspace;
}

void BM_Convert(benchmark::State& state)
{
    const Workspace& files = Files();
    PosixFiles native;
    const ConversionRequest request{files.Source(), files.Dest(), Factor::Ratio(1024, 640), Factor::Ratio(768, 480)};
    for (auto _ : state) {
        const ConversionOutcome outcome = ConvertAnimation(request, native);
        if (outcome.kind != OutcomeKind::Created)
            state.SkipWithError(outcome.detail.c_str());
    }
    state.SetBytesProcessed(state.iterations() * files.Bytes());
}

// The rescaling alone: the conversion's work apart from the files, block by
// block as it reads them, each block copied from the recording first.
void BM_Rescale(benchmark::State& state)
{
    const std::vector<DrawRecord> recording = LoadRecords(Files().Source());
    std::vector<DrawRecord> block(BlockRecords);
    const Rescaler rescaler(Factor::Ratio(1024, 640), Factor::Ratio(768, 480));
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + block.size() > recording.size())
            at = 0;
        std::copy_n(recording.begin() + static_cast<std::ptrdiff_t>(at), block.size(), block.begin());
        at += block.size();
        if (!rescaler.Rescale(block))
            state.SkipWithError("a coordinate left the 32-bit range");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size() * DrawRecord::Size));
}

// The same file moved block by block, unbuffered, without converting.
void BM_CopyBlocks(benchmark::State& state)
{
    const Workspace& files = Files();
    std::vector<char> block(BlockBytes);
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(files.Source().c_str(), "rb"), &std::fclose);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(files.Dest().c_str(), "wb"), &std::fclose);
        std::setvbuf(in.get(), nullptr, _IONBF, 0);
        std::setvbuf(out.get(), nullptr, _IONBF, 0);
        for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), in.get())) > 0;) {
            if (std::fwrite(block.data(), 1, got, out.get()) != got)
                state.SkipWithError("copy failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * files.Bytes());
}

// The system's own copy, for scale.
void BM_CopyFile(benchmark::State& state)
{
    const Workspace& files = Files();
    for (auto _ : state)
        fs::copy_file(files.Source(), files.Dest(), fs::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * files.Bytes());
}

BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Rescale)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CopyBlocks)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}
}

BENCHMARK_MAIN();
