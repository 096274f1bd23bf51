/*
 * Both checks run before a command writes. One compares the destination, or the frame folder it
 * names, with the input file; the other looks at an existing destination's mode bits.
 */
#include "Destination.h"

#include "FrameFolder.h"
#include "PlatformFiles.h"
#include "RecordIo.h"

#include <filesystem>

namespace kritz::krz {

namespace fs = std::filesystem;

void RefuseTheSource(const std::string& input, const std::string& destination, bool frameFolder)
{
    const fs::path path = frameFolder ? exports::FrameFolderPath(destination) : fs::path(destination);
    PlatformFiles files;
    if (files.SameFile(input, path.string()))
        throw IoError("cannot write '" + destination + "': the destination is the source");
    if (!frameFolder)
        return;
    std::error_code error;
    const fs::path source = fs::canonical(input, error);
    // An input that cannot be resolved skips the folder check; the SameFile check above has
    // already run.
    if (error)
        return;
    // Tests every folder above the source up to, but not including, the root: for /a/b/x.krz it
    // tests /a/b, then /a.
    for (fs::path folder = source.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        if (fs::equivalent(folder, path, error))
            throw IoError("cannot write the frames to '" + destination + "': the folder holds the source");
    }
}

void RefuseReadOnly(const std::string& destination, bool force)
{
    if (force)
        return;
    std::error_code error;
    const fs::file_status status = fs::status(destination, error);
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // A missing destination, or one that is not a regular file, passes, and so does a file with
    // any write bit set.
    if (fs::is_regular_file(status) && (status.permissions() & anyWrite) == fs::perms::none)
        throw IoError("cannot replace '" + destination + "': it is read-only; --force replaces it");
}

}
