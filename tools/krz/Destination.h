// Checks of a command's destination before anything is written to it.
#pragma once

#include <string>

namespace kritz::krz {

// Throws IoError when the destination is the input itself, whatever the
// names (a link, another path to the same file), or, for a frame folder,
// when the folder is the input or holds it: writing would lose the drawing.
void RefuseTheSource(const std::string& input, const std::string& destination, bool frameFolder);

// Throws IoError when the destination is an existing file that nobody, not
// even its owner, may write, unless `force`: a file made read-only is one
// its owner meant to keep. Decided by the file's mode, not by access(),
// which grants root everything.
void RefuseReadOnly(const std::string& destination, bool force);

}
