// One run of the resolution converter, apart from any window: it takes the
// texts of the window's controls and ends in exactly one outcome, which the
// caller shows.
#pragma once

#include "ConversionFiles.h"
#include "Inputs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kritz {

inline constexpr std::string_view SourceMissingText = "Unable to find the source animation";
inline constexpr std::string_view CreatedText = "File created";
inline constexpr std::string_view FailedText = "Unable to complete the conversion";

enum class OutcomeKind : std::uint8_t {
    SourceMissing, // no file at the source path; nothing read or created
    InputError,    // a size text the conversion cannot use; no file opened
    Created,       // every record converted and the destination in place
    Failed,        // opening, converting or closing failed; no file changed
};

struct ConversionOutcome {
    OutcomeKind kind;
    // The text the window shows. For an input error it lacks the full stop
    // that the window's default error report appends.
    std::string message;
    // Why a conversion failed, for those who can show more than the window
    // (the operating system's words for a full disk, say); empty otherwise.
    std::string detail;
};

// Converts the source animation into the destination for another screen
// size. The files come from `files`; the source is never changed, and the
// destination is replaced only when the whole conversion has succeeded.
ConversionOutcome ConvertAnimation(const ConversionInputs& inputs, ConversionFiles& files);

}
