// krz render: a picture of a drawing, after its replay or at any moment of
// it.
#pragma once

#include "Fit.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::krz {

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

}
