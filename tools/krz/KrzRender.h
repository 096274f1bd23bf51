// krz render: a picture of a drawing after its replay or at any moment of
// it, or a timelapse of the whole replay as a video, a GIF or frames.
#pragma once

#include "Fit.h"
#include "Timelapse.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::krz {

// What the extension of OUT asks for; a folder is a path that ends in a
// separator or names an existing folder.
enum class OutputKind { Png, Mp4, WebM, Gif, Frames };

struct RenderOptions {
    std::string input;
    std::string output;
    OutputKind kind = OutputKind::Png;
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
    bool quiet = false;
    bool force = false;  // a read-only destination is replaced too

    bool IsTimelapse() const { return kind != OutputKind::Png; }
};

// A timelapse's defaults: idle waits cut to 2 s, and a pass longer than
// 30 s (after the cut) sped up to last 30 s.
inline constexpr std::uint32_t DefaultMaxPauseMs = 2000;
inline constexpr std::uint64_t DefaultLongestMs = 30000;

// The arguments of `krz render`. Empty, with the reason in `why`, on a
// usage error.
std::optional<RenderOptions> ParseRenderArgs(std::span<const std::string_view> args, std::string& why);

// `krz render --help`.
extern const std::string_view RenderUsage;

// Renders and writes the picture or timelapse; errors go to `err`, and the
// progress of a timelapse when `err` is a terminal. Returns the exit status:
// 0, or 1 when the drawing could not be read or the output not written.
int Render(const RenderOptions& options, std::ostream& err);

}
