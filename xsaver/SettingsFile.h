// --add-to-xscreensaver and --remove-from-xscreensaver: kritz in or out of
// the user's list of screen savers, ~/.xscreensaver, edited in place of the
// settings program.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>

namespace kritz::xsaver {

// Where the settings program finds the system's defaults, first found first.
std::span<const std::filesystem::path> AppDefaultsFiles();

// Edits `file` (made from the first of `defaults` that exists when it is
// missing): the old one is kept beside it as `file`.bak, and the new one
// takes its place whole, with its owner and mode. Says on `out` what it did,
// on `err` why it could not; returns the program's exit status.
int EditScreenSaverList(bool add, const std::filesystem::path& file, std::span<const std::filesystem::path> defaults,
                        std::ostream& out, std::ostream& err);

}
