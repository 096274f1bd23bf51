#pragma once

#include "Conversion.h"
#include "Fit.h"

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::krz {

struct ConvertOptions {
    std::string source;       // as typed: a path may begin or end with blanks
    std::string destination;
    CanvasSize from{640, 480};
    CanvasSize to{1024, 768};
    bool force = false;  // a read-only destination is replaced too

    ConversionRequest Request() const;
};

// The arguments of `krz convert`: SRC DST [--from WIDTHxHEIGHT] [--to
// WIDTHxHEIGHT] [--force], sizes 640x480 and 1024x768 by default, read as
// `krz render --size` reads them. Empty, with the reason in `why`, on a
// usage error, a size that is zero, empty or malformed among them.
std::optional<ConvertOptions> ParseConvertArgs(std::span<const std::string_view> args, std::string& why);

// Prints the outcome as the converter window would show it, "File created"
// on `out` and everything else on `err`, a failure followed by its reason.
// Returns the exit status: 0 only for "File created".
int PrintOutcome(const ConversionOutcome& outcome, std::ostream& out, std::ostream& err);

}
