// krz render: a picture of a drawing, after its replay or at any moment of
// it.
#pragma once

#include "DrawRecord.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::krz {

struct CanvasSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

struct RenderOptions {
    std::string input;
    std::string output;
    std::optional<CanvasSize> size;    // the default rule when empty
    std::optional<std::uint64_t> atMs; // a moment of the first pass
    std::optional<std::uint64_t> records;
    bool averagedDelays = false;
};

// The arguments of `krz render`: FILE -o OUT.png [--size WxH] [--at TIME |
// --record N] [--averaged-delays]. Empty, with the reason in `why`, on a
// usage error.
std::optional<RenderOptions> ParseRenderArgs(std::span<const std::string_view> args, std::string& why);

// Renders and writes the picture; errors go to `err`. Returns the exit
// status: 0, or 1 when the drawing could not be read or the picture not
// written.
int Render(const RenderOptions& options, std::ostream& err);

// The canvas that shows the whole drawing as it was recorded: 640 x 480, or
// wider and higher as far as its coordinates reach, up to MaxCanvasSide.
inline constexpr int MaxCanvasSide = 8192;
CanvasSize DefaultCanvasSize(std::span<const DrawRecord> records);

}
