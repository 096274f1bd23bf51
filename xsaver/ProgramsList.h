// The list of screen savers in XScreenSaver's settings file (~/.xscreensaver):
// the `programs:` resource, read with the X resource file's rules (a value
// continued across lines by a backslash at the end of each), one entry per
// `\n` escape, each `[-] ["Label"] [VISUAL:] command`, a leading `-` for an
// entry that is listed but not chosen. Edits touch the lines of that resource
// alone, so that every other line of the user's file stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kritz::xsaver {

struct ProgramEntry {
    std::string program;  // the command's first word, without its folder
    std::string command;  // the whole command, with its options
    bool enabled = true;

    friend bool operator==(const ProgramEntry&, const ProgramEntry&) = default;
};

// The entries of the file's last `programs:` resource (the one that counts);
// empty when it has none.
std::optional<std::vector<ProgramEntry>> ReadPrograms(std::string_view file);

// The file's lines outside its last `programs:` resource.
std::vector<std::string> LinesOutsidePrograms(std::string_view file);

enum class ListChange {
    Added,        // a new entry for kritz
    Enabled,      // kritz was listed with `-`; it no longer is
    AlreadyThere, // nothing to do
    Removed,      // every entry for kritz is gone
    NotThere,     // nothing to do
};

struct ListEdit {
    std::string file;
    ListChange change;
};

// Adds kritz to the file's list, once. A file without a `programs:` resource
// takes the one of `defaults` (the system's app-defaults file, where the
// daemon finds its list until the user has one), with kritz added; empty
// when `defaults` has none either.
std::optional<ListEdit> AddKritz(std::string_view file, std::string_view defaults);

// Takes every entry for kritz out of the file's list.
ListEdit RemoveKritz(std::string_view file);

}
