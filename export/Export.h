// The timelapse: the replay's pass sampled frame by frame on its timeline,
// into a video, a GIF or frames.
#pragma once

#include "DrawRecord.h"
#include "FrameWriter.h"
#include "KrzRender.h"

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace kritz::krz {

// Where an export's time went, for benchmarks.
struct ExportTimes {
    std::uint64_t frames = 0;
    std::chrono::nanoseconds total{};
    EncoderTimes encoder;  // in the video encoder and muxer
};

// The largest timelapse: numbered frames keep six digits.
inline constexpr std::uint64_t MaxFrames = 999999;

// Where the drawing's canvas (options.size, or the default rule) lies in
// the output frame, and how large it is there: scaled into the frame for
// --fit, with the records scaled alike; sides and place even for video.
struct Placement {
    FrameLayout layout;
    CanvasSize canvas;
    std::int32_t recolorSide = RecolorSide;  // scaled alike
};
Placement Place(const RenderOptions& options, std::vector<DrawRecord>& records);

// Thrown between two frames when a signal asks the export to stop.
struct Interrupted {
    int signal;
};

// Writes the timelapse of the records (read from options.input) to
// options.output. Throws IoError, or Interrupted; either way nothing is
// left of the output and an existing destination stays as it was.
ExportTimes Export(const RenderOptions& options, std::vector<DrawRecord> records, std::ostream& err);

}
