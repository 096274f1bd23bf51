#include "KrzConvert.h"

#include "Arguments.h"

#include <ostream>
#include <vector>

namespace kritz::krz {

namespace {

// Splits WIDTHxHEIGHT at its first "x"; false when there is none or a part
// is empty. The parts go on as typed: the conversion judges the numbers.
bool SplitSize(std::string_view size, std::string& width, std::string& height)
{
    const std::size_t x = size.find('x');
    if (x == std::string_view::npos || x == 0 || x + 1 == size.size())
        return false;
    width = size.substr(0, x);
    height = size.substr(x + 1);
    return true;
}

}

std::optional<ConvertOptions> ParseConvertArgs(std::span<const std::string_view> args, std::string& why)
{
    const auto split = SplitArguments(args, {"--from", "--to"}, {"--force"}, why);
    if (!split)
        return std::nullopt;
    ConvertOptions options{{"", "", "", "", "640", "480", "1024", "768"}, !split->flags.empty()};
    ConversionInputs& inputs = options.inputs;
    for (const auto& [name, value] : split->options) {
        const bool from = name == "--from";
        if (!SplitSize(value, from ? inputs.sourceWidth : inputs.destWidth,
                       from ? inputs.sourceHeight : inputs.destHeight)) {
            why = std::string(name) + " needs WIDTHxHEIGHT, not '" + std::string(value) + "'";
            return std::nullopt;
        }
    }
    const auto& files = split->operands;
    if (files.size() != 2) {
        why = files.size() < 2 ? "convert needs a source and a destination file" : "more than two files given";
        return std::nullopt;
    }
    inputs.sourceEdit = files[0];
    inputs.destEdit = files[1];
    return options;
}

int PrintOutcome(const ConversionOutcome& outcome, std::ostream& out, std::ostream& err)
{
    if (outcome.kind == OutcomeKind::Created) {
        out << outcome.message << '\n';
        return 0;
    }
    err << outcome.message;
    if (outcome.kind == OutcomeKind::InputError)
        err << '.';
    if (!outcome.detail.empty())
        err << ": " << outcome.detail;
    err << '\n';
    return 1;
}

}
