// One run of the resolution conversion, apart from any window or command
// line: it takes typed paths and factors, which each front end makes from what
// its user gave, and ends in exactly one outcome, which the front end shows.
#pragma once

#include "ConversionFiles.h"
#include "Factor.h"

#include <cstdint>
#include <string>

namespace kritz {

struct ConversionRequest {
    std::string source;       // the animation to read; never changed
    std::string destination;  // the file to create or replace
    Factor horizontal;        // destination size / source size, on each axis
    Factor vertical;
};

enum class OutcomeKind : std::uint8_t {
    SourceMissing, // no file at the source path; nothing read or created
    Created,       // every record converted and the destination in place
    Failed,        // opening, converting or closing failed; no file changed
};

struct ConversionOutcome {
    OutcomeKind kind;
    // Why a conversion failed, in the operating system's words where it
    // gave them (a full disk, say); empty otherwise.
    std::string detail;
};

// Converts the source animation into the destination for another screen
// size. The files come from `files`; the source is never changed, and the
// destination is replaced only when the whole conversion has succeeded.
ConversionOutcome ConvertAnimation(const ConversionRequest& request, ConversionFiles& files);

}
