/*
 * Walks the arguments once, left to right, sorting each into operands, flags or named options with
 * their values. It stops with a reason in `why` at the first unknown option or missing value.
 */
#include "Arguments.h"

#include <algorithm>

namespace kritz::krz {

std::optional<Arguments> SplitArguments(std::span<const std::string_view> args,
                                        std::initializer_list<std::string_view> valued,
                                        std::initializer_list<std::string_view> flags, std::string& why)
{
    const auto among = [](std::initializer_list<std::string_view> names, std::string_view name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    Arguments split;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Everything after "--", a lone "-", and anything not starting with '-' are operands, kept
        // in the order given.
        if (optionsEnd || arg == "-" || !arg.starts_with('-')) {
            split.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (among(flags, arg)) {
            split.flags.push_back(arg);
            continue;
        }
        // The name ends at the first '=': "--from=640x480" gives "--from" and "640x480". With no
        // '=', the next argument is the value whatever it begins with, and the loop skips it. A
        // flag written with '=', such as "--force=1", is looked up by its name part among the
        // valued names and so is rejected as unknown.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (!among(valued, name)) {
            why = "unknown option '" + std::string(arg) + "'";
            return std::nullopt;
        }
        if (equals != std::string_view::npos) {
            split.options.emplace_back(name, arg.substr(equals + 1));
        } else if (i + 1 < args.size()) {
            split.options.emplace_back(name, args[++i]);
        } else {
            why = std::string(name) + " needs a value";
            return std::nullopt;
        }
    }
    return split;
}

}
