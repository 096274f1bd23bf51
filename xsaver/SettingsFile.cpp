/*
 * Adds kritz to, or removes it from, the user's XScreenSaver settings file. The file is read
 * whole, and for an add so is the first regular file among the defaults. ProgramsList computes the
 * new text. When something changes, the old text is written to a .bak file and the new one
 * replaces the file, and the user is told to restart a daemon that is running. Every failure ends
 * in one message and status 1.
 */
#include "SettingsFile.h"

#include "PlatformFiles.h"
#include "ProgramsList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kritz::xsaver {

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps the bytes exactly as they are; failing to open or read throws, and
    // EditScreenSaverList catches it.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    std::string text{std::istreambuf_iterator<char>(in), {}};
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return text;
}

void WriteWhole(const fs::path& path, const std::string& text)
{
    PlatformFiles files;
    // The text goes into a replacement that takes the path's place only on Commit.
    const auto replacement = files.CreateReplacement(path.string());
    replacement->Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    replacement->Commit();
}

// The daemon reads the file when it starts: one that runs must restart to
// see the change.
bool DaemonRuns()
{
    std::error_code error;
    // The error_code form ends the loop at once when /proc cannot be read, and DaemonRuns returns
    // false. Entries that are not processes have no comm file, so getline fails and they are
    // skipped. Only processes of the real user id whose comm is exactly xscreensaver count.
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        struct stat status {};
        if (::stat(process.path().c_str(), &status) != 0 || status.st_uid != ::getuid())
            continue;
        std::ifstream comm(process.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "xscreensaver")
            return true;
    }
    return false;
}

}

std::span<const fs::path> AppDefaultsFiles()
{
    // Searched in this order; the first regular file wins.
    static const std::array<fs::path, 2> files = {"/etc/X11/app-defaults/XScreenSaver",
                                                  "/usr/share/X11/app-defaults/XScreenSaver"};
    return files;
}

int EditScreenSaverList(bool add, const fs::path& file, std::span<const fs::path> defaults, std::ostream& out,
                        std::ostream& err)
{
    try {
        std::error_code error;
        // An error while checking counts as a missing file.
        const bool exists = fs::exists(file, error);
        if (!exists && !add) {
            out << "kritz: " << file.string() << " does not exist: kritz is in no list of yours\n";
            return 0;
        }
        // A missing file gives empty text, so AddKritz takes its list from the defaults.
        const std::string old = exists ? ReadAll(file) : std::string();
        std::optional<ListEdit> edit;
        if (add) {
            std::string system;
            for (const fs::path& candidate : defaults) {
                if (fs::is_regular_file(candidate, error)) {
                    system = ReadAll(candidate);
                    break;
                }
            }
            edit = AddKritz(old, system);
            // AddKritz returns empty only when neither the file nor the defaults have a programs
            // resource.
            if (!edit) {
                err << "kritz: " << file.string() << " has no list of screen savers, and the system's defaults "
                    << "have none either: is XScreenSaver installed?\n";
                return 1;
            }
        } else {
            edit = RemoveKritz(old);
        }
        // When there is nothing to change, neither the file nor a backup is written.
        if (edit->change == ListChange::AlreadyThere || edit->change == ListChange::NotThere) {
            out << "kritz: kritz is " << (add ? "already" : "not") << " in the list of " << file.string()
                << "; nothing changed\n";
            return 0;
        }
        const fs::path backup = file.string() + ".bak";
        // The backup is written before the file, so the old text is kept before it is replaced.
        if (exists)
            WriteWhole(backup, old);
        WriteWhole(file, edit->file);
        switch (edit->change) {
        case ListChange::Added: out << "kritz: added kritz to the list of screen savers in "; break;
        case ListChange::Enabled: out << "kritz: kritz was in the list but unchecked; checked it in "; break;
        // Only Removed reaches this case; the other changes are handled above.
        default: out << "kritz: took kritz out of the list of screen savers in "; break;
        }
        out << file.string();
        if (exists)
            out << " (the old file is " << backup.string() << ")";
        else
            out << ", made from the system's defaults";
        out << '\n';
        if (DaemonRuns())
            out << "XScreenSaver is running: restart it to see the change: xscreensaver-command -restart\n";
        return 0;
    } catch (const std::exception& e) {
        err << "kritz: " << file.string() << " is unchanged: " << e.what() << '\n';
        return 1;
    }
}

}
