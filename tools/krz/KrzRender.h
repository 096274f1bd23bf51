// krz render: a picture of a drawing after its replay or at any moment of
// it, or a timelapse of the whole replay as a video, a GIF or frames.
#pragma once

#include "Export.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::krz {

struct RenderOptions : exports::ExportOptions {
    std::string input;
    bool quiet = false;
    bool force = false;  // a read-only destination is replaced too
};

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
