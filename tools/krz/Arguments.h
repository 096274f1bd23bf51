// A krz command's arguments split as every command reads them: options
// "--name VALUE" or "--name=VALUE" (or "-o VALUE"), flags, and operands;
// "--" ends the options, and "-" alone is an operand.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kritz::krz {

struct Arguments {
    std::vector<std::pair<std::string_view, std::string_view>> options;  // name and value, in order
    std::vector<std::string_view> flags;
    std::vector<std::string_view> operands;
};

// `valued`: the names that take a value; `flags`: those that take none.
// Empty, with the reason in `why`, for an unknown option or a missing value.
std::optional<Arguments> SplitArguments(std::span<const std::string_view> args,
                                        std::initializer_list<std::string_view> valued,
                                        std::initializer_list<std::string_view> flags, std::string& why);

}
