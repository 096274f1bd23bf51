// The video and GIF writers live in a module of their own,
// libkritz-media.so beside the program, loaded only when a timelapse needs
// one: krz's other commands then start without FFmpeg's many libraries.
#pragma once

#include "ConversionFiles.h"
#include "FrameWriter.h"
#include "VideoWriter.h"

#include <cstdint>
#include <memory>

namespace kritz::krz {

struct MediaWriters {
    std::unique_ptr<FrameWriter> (*video)(VideoFormat format, Replacement& out, const FrameLayout& layout,
                                          std::uint32_t fps, std::uint64_t frames);
    std::unique_ptr<FrameWriter> (*gif)(Replacement& out, const FrameLayout& layout, std::uint32_t fps);
};

// The module's one entry: returns its writers.
inline constexpr char MediaWritersEntry[] = "KritzMediaWriters";

// Loads the module the first time. Throws IoError when it cannot.
const MediaWriters& LoadMediaWriters();

}
