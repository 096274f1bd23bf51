// Pictures and timelapses of a drawing: the replay's first pass drawn at a
// moment, or sampled frame by frame on its timeline, into any output
// format (Formats.h).
#pragma once

#include "ConversionFiles.h"
#include "DrawRecord.h"
#include "Fit.h"
#include "Formats.h"
#include "FrameWriter.h"
#include "Timelapse.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kritz::exports {

// A timelapse's defaults: idle waits cut to 2 s, and a pass longer than
// 30 s (after the cut) sped up to last 30 s.
inline constexpr std::uint32_t DefaultMaxPauseMs = 2000;
inline constexpr std::uint64_t DefaultLongestMs = 30000;

// The largest timelapse: numbered frames keep six digits.
inline constexpr std::uint64_t MaxFrames = 999999;

struct ExportOptions {
    std::string output;
    const OutputFormat* format = &OutputFormats().front();
    std::optional<CanvasSize> size;  // the canvas; the default rule when empty
    std::optional<CanvasSize> fit;   // the output frame, the canvas scaled to fill it
    bool averagedDelays = false;
    std::optional<std::uint32_t> maxPauseMs;  // a picture: no cut; a timelapse: DefaultMaxPauseMs
    // A picture only.
    std::optional<std::uint64_t> atMs;  // a moment of the first pass
    std::optional<std::uint64_t> records;
    // A timelapse only.
    std::uint32_t fps = 30;
    std::optional<Speed> speed;
    std::optional<std::uint64_t> durationMs;
    std::uint64_t holdEndMs = 3000;
    std::uint64_t showResultMs = 0;

    bool IsTimelapse() const { return format->timelapse; }
};

// Where the drawing's canvas (options.size, or the default rule) lies in
// the output frame: Place (Fit.h) for the options' format. Rescales the
// records for --fit.
Placement PlaceFor(const ExportOptions& options, std::vector<DrawRecord>& records);

// Writes the picture of the records to options.output, through `files`.
// Throws IoError; nothing is then left of the output and an existing
// destination stays as it was.
void ExportPicture(const ExportOptions& options, std::vector<DrawRecord> records, ConversionFiles& files);

// Where an export's time went, for benchmarks.
struct ExportTimes {
    std::uint64_t frames = 0;
    std::chrono::nanoseconds total{};
    EncoderTimes encoder;  // in the video encoder and muxer
};

// Called with 0 frames done before the first frame, then after each; what
// it throws stops the export, which removes what it had begun.
using FrameDone = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes the timelapse of the records to options.output, through `files`.
// Throws IoError, or what `done` throws; either way nothing is left of the
// output and an existing destination stays as it was.
ExportTimes ExportTimelapse(const ExportOptions& options, std::vector<DrawRecord> records, ConversionFiles& files,
                            const FrameDone& done);

}
