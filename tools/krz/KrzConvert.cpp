/*
 * Turns the convert command's arguments into options, builds the scale request from the two canvas
 * sizes, and prints the converter's outcome with an exit status. Parsing touches no files, so Run
 * can check the destination before converting.
 */
#include "KrzConvert.h"

#include "Arguments.h"
#include "Inputs.h"

#include <ostream>
#include <vector>

namespace kritz::krz {

ConversionRequest ConvertOptions::Request() const
{
    // One factor per axis, target over source: the defaults give 1024/640 across and 768/480 down.
    return {source, destination, Factor::Ratio(to.width, from.width), Factor::Ratio(to.height, from.height)};
}

std::optional<ConvertOptions> ParseConvertArgs(std::span<const std::string_view> args, std::string& why)
{
    const auto split = SplitArguments(args, {"--from", "--to"}, {"--force"}, why);
    if (!split)
        return std::nullopt;
    ConvertOptions options;
    options.force = !split->flags.empty();
    // Options are applied in order, so a repeated --from or --to keeps its last value; the
    // operands are checked only after every size has parsed.
    for (const auto& [name, value] : split->options) {
        const auto size = ParseCanvasSize(value);
        if (!size) {
            why = std::string(name) + " needs WIDTHxHEIGHT, each 1 to " + std::to_string(MaxSizeSide) + ", not '" +
                  std::string(value) + "'";
            return std::nullopt;
        }
        (name == "--from" ? options.from : options.to) = *size;
    }
    const auto& files = split->operands;
    if (files.size() != 2) {
        why = files.size() < 2 ? "convert needs a source and a destination file" : "more than two files given";
        return std::nullopt;
    }
    options.source = files[0];
    options.destination = files[1];
    return options;
}

int PrintOutcome(const ConversionOutcome& outcome, std::ostream& out, std::ostream& err)
{
    const std::string_view text = converter::OutcomeText(outcome.kind);
    // Only Created counts as success. Every other kind goes to err, followed by its detail after a
    // colon when there is one.
    if (outcome.kind == OutcomeKind::Created) {
        out << text << '\n';
        return 0;
    }
    err << text;
    if (!outcome.detail.empty())
        err << ": " << outcome.detail;
    err << '\n';
    return 1;
}

}
