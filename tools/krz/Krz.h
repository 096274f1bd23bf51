#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace kritz::krz {

// The krz command line, without the program name. Returns the exit status:
// 0 on success, 1 on failure (an output that cannot be written among them),
// 2 on a usage error. An output whose reader went away (EPIPE) ends the
// command quietly, as a success.
int RunKrz(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}
