// The conversion's file operations on a POSIX system, for the krz tool, its
// tests and benchmarks.
//
// Nothing is lost or exposed when things go wrong: the replacement is a new
// file readable by its owner alone until it is complete, unnamed while it is
// written where the system allows it (Linux), and otherwise named after the
// destination, and removed by RemovePendingReplacement when a signal ends the
// program. The complete file reaches the disk before it takes the
// destination's place, and the folder after.
#pragma once

#include "ConversionFiles.h"

namespace kritz {

class PosixFiles final : public ConversionFiles {
public:
    bool IsFile(const std::string& path) override;
    // Only regular files: a device or a pipe has no size and could block.
    std::unique_ptr<SourceFile> OpenSource(const std::string& path) override;
    bool SameFile(const std::string& source, const std::string& destination) override;
    // In the destination's folder. A destination that is a symbolic link,
    // even a dangling one, is replaced at the link's target, so the link
    // survives as it would when written in place. A destination that exists
    // but is no regular file (a device, a pipe, a socket, a folder) is
    // refused. The new file takes an existing destination's permissions,
    // and its owner where the process may give it.
    std::unique_ptr<Replacement> CreateReplacement(const std::string& destination) override;
};

// Removes the named temporary of the replacement being written, if any.
// Async-signal-safe: a program's handler for the signals that end it calls
// it, so that nothing is left behind; the library installs no handler.
void RemovePendingReplacement() noexcept;

}
