// kritz --add-to-xscreensaver and --remove-from-xscreensaver on a table of
// the user's settings files: each edit gives the expected file, reads back
// with the same continuation rules, leaves every line outside the list as it
// was, keeps the old file as a backup, and a second run changes nothing.
#include "ProgramsList.h"
#include "SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace kritz::xsaver {
namespace {

namespace fs = std::filesystem;

// As the system's app-defaults file writes it.
const std::string Defaults = "! app-defaults\n"
                             "*timeout:\t\t0:10:00\n"
                             "*programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                             "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                             "- \"Qix (solid)\"\t\t\tqix -root -solid\t\t\t    \\n\n"
                             "*Dialog.headingFont:\tsans 24\n";
// The entry an add inserts for kritz, its "\n" escape ending the entry. The expected files follow
// it with a backslash and newline wherever another entry comes after it, and leave that off when
// it closes the list, as in the one-line case.
const std::string KritzLine = "\t\t\t\tkritz -root\t\t\t\t    \\n";

// The defaults' list as it lands in a new user file: the resource's leading "*" dropped, the
// timeout and font lines left out, and KritzLine put before the last entry, the unchecked Qix one.
const std::string DefaultsListWithKritz = "programs:\t\t\t\t\t\t\t\t      \\\n"
                                          "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                          "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n" +
                                          KritzLine + "\\\n" +
                                          "- \"Qix (solid)\"\t\t\tqix -root -solid\t\t\t    \\n\n";

// A user's file with a comment line, a resource before the list and one after a blank line. The
// list holds a GL: entry, an unchecked "-" entry and a last entry whose value ends in three "\n"
// escapes.
const std::string Typical = "# XScreenSaver Preferences File\n"
                            "mode:\t\trandom\n"
                            "programs:\t\t\t\t\t\t\t\t      \\\n"
                            "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                            "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                            "-\t\t\t\txlyap -root -randomize\t\t\t    \\n\\\n"
                            "\t\t\t\tzoom -root -lenses\t\t\t    \\n\\n\\n\n"
                            "\n"
                            "pointerHysteresis:\t10\n";
// Typical with KritzLine between the xlyap and zoom entries and every other byte the same, so the
// "removed" case must give Typical back exactly.
const std::string TypicalWithKritz = "# XScreenSaver Preferences File\n"
                                     "mode:\t\trandom\n"
                                     "programs:\t\t\t\t\t\t\t\t      \\\n"
                                     "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                     "  GL: \t\t\t\tsuperquadrics -root\t\t\t    \\n\\\n"
                                     "-\t\t\t\txlyap -root -randomize\t\t\t    \\n\\\n" +
                                     KritzLine + "\\\n" +
                                     "\t\t\t\tzoom -root -lenses\t\t\t    \\n\\n\\n\n"
                                     "\n"
                                     "pointerHysteresis:\t10\n";

// Read in binary, so the comparisons see every byte as written, with no newline translation.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates or truncates the file, in binary for the same reason as Read.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Drops each entry whose program is "kritz", so the lists before and after an edit compare equal
// apart from what the edit did to kritz.
std::vector<ProgramEntry> WithoutKritz(std::vector<ProgramEntry> entries)
{
    std::erase_if(entries, [](const ProgramEntry& e) { return e.program == "kritz"; });
    return entries;
}

// A fresh temporary folder standing for the user's home for one case, with Defaults as the
// system's app-defaults file in it. Everything in it is removed when the object goes.
class Home {
public:
    // A random number in the name keeps cases and concurrent runs from sharing a folder.
    Home()
        : m_path(fs::temp_directory_path() / ("kritz-list-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(m_path);
        Write(m_path / "XScreenSaver", Defaults);
    }
    ~Home()
    {
        // Write permission is given back first: one test leaves the folder read and execute only,
        // and its entries could not be removed otherwise.
        fs::permissions(m_path, fs::perms::owner_all);
        fs::remove_all(m_path);
    }
    Home(const Home&) = delete;
    Home& operator=(const Home&) = delete;

    fs::path File() const { return m_path / ".xscreensaver"; }
    int Edit(bool add, std::string* out = nullptr) const { return Edit(add, File(), out); }
    int Edit(bool add, const fs::path& file, std::string* out = nullptr) const
    {
        // The defaults files are searched in order. The first does not exist, so the edit must go
        // on past a missing defaults file to the second.
        const fs::path defaults[] = {m_path / "none", m_path / "XScreenSaver"};
        std::ostringstream said, err;
        const int status = EditScreenSaverList(add, file, defaults, said, err);
        // Both streams go into one string, the standard output first, so a test can look for a
        // message wherever it was written.
        if (out)
            *out = said.str() + err.str();
        return status;
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(XScreenSaverList, EditsGiveTheExpectedFileAndEveryOtherLineStays)
{
    const struct {
        const char* name;
        bool add;
        std::optional<std::string> old;  // no file when empty
        std::string expected;
    } cases[] = {
        {"missing: made from the system's defaults", true, std::nullopt, DefaultsListWithKritz},
        {"empty", true, "", DefaultsListWithKritz},
        {"typical", true, Typical, TypicalWithKritz},
        {"already there", true, TypicalWithKritz, TypicalWithKritz},
        {"already there, with its options and path", true,
         "programs: \\\n  maze -root \\n\\\n  /usr/libexec/xscreensaver/kritz -root --shuffle \\n\n",
         "programs: \\\n  maze -root \\n\\\n  /usr/libexec/xscreensaver/kritz -root --shuffle \\n\n"},
        {"unchecked with -: checked, its options kept", true,
         "programs:\t\\\n-\t\"Kritz\" kritz -root --speed 2\t\\n\\\n\t\tmaze -root \\n\n",
         "programs:\t\\\n \t\"Kritz\" kritz -root --speed 2\t\\n\\\n\t\tmaze -root \\n\n"},
        {"odd spacing, the last entry unended", true,
         "timeout: 0:05:00\n  programs :maze -root\\n\\\nGL:   bubble3d -root\nlock: False",
         "timeout: 0:05:00\n  programs :maze -root\\n\\\n" + KritzLine + "\\\nGL:   bubble3d -root\nlock: False"},
        {"the list on one line", true, "programs:\tmaze -root\nlock: False\n",
         "programs:\tmaze -root \\n\\\n" + KritzLine + "\nlock: False\n"},
        {"a later list counts", true, "programs: maze -root \\n\nprograms: \\\n  zoom -root \\n\\\n\n",
         "programs: maze -root \\n\nprograms: \\\n  zoom -root \\n\\\n" + KritzLine + "\\\n\n"},
        {"no programs: the defaults' list", true, "mode:\t\trandom\nlock:\t\tTrue\n",
         "mode:\t\trandom\nlock:\t\tTrue\n" + DefaultsListWithKritz},
        {"removed", false, TypicalWithKritz, Typical},
        {"removed, unchecked and last", false,
         "programs:\t\\\n\t\tmaze -root \\n\\\n-\t\tkritz -root \\n\nlock: False\n",
         "programs:\t\\\n\t\tmaze -root \\n\nlock: False\n"},
        {"removed from a line it shares", false, "programs: maze -root \\n kritz -root \\n zoom -root\n",
         "programs: maze -root \\n  zoom -root\n"},
        {"not there to remove", false, Typical, Typical},
    };
    // Each case runs in its own Home, and SCOPED_TRACE puts the case's name on any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Home home;
        if (c.old) {
            Write(home.File(), *c.old);
            // A mode with group read, checked again after the edit, so the rewritten file must
            // keep the old file's permissions.
            fs::permissions(home.File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        std::string said;
        ASSERT_EQ(home.Edit(c.add, &said), 0) << said;
        const std::string edited = Read(home.File());
        EXPECT_EQ(edited, c.expected);

        // The edited text is read back with the same reader the program uses: after an add,
        // exactly one entry runs kritz with enabled set; after a remove, none does.
        const auto entries = ReadPrograms(edited);
        ASSERT_TRUE(entries);
        const auto kritzEnabled = std::count_if(entries->begin(), entries->end(), [](const ProgramEntry& e) {
            return e.program == "kritz" && e.enabled;
        });
        EXPECT_EQ(kritzEnabled, c.add ? 1 : 0);
        if (c.old) {
            const auto before = ReadPrograms(*c.old);
            // A file without a list keeps its lines, the new list after them.
            const auto outside = LinesOutsidePrograms(*c.old);
            const auto outsideNow = LinesOutsidePrograms(edited);
            // When the old text gave no list, as in the empty and no-programs cases, the old lines
            // must come first unchanged. Only that prefix is compared, since the new list follows
            // them.
            if (before) {
                EXPECT_EQ(WithoutKritz(*entries), WithoutKritz(*before));
                EXPECT_EQ(outsideNow, outside);
            } else {
                EXPECT_EQ(std::vector(outsideNow.begin(), outsideNow.begin() + static_cast<std::ptrdiff_t>(outside.size())),
                          outside);
            }
            // A backup exists exactly when the content changed, and it holds the old text; the
            // already-there and not-there cases must leave none.
            const bool changed = edited != *c.old;
            EXPECT_EQ(fs::exists(home.File().string() + ".bak"), changed);
            if (changed) {
                EXPECT_EQ(Read(home.File().string() + ".bak"), *c.old);
            }
            EXPECT_EQ(fs::status(home.File()).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        // Whatever is run twice, the file is as after once.
        ASSERT_EQ(home.Edit(c.add, &said), 0) << said;
        EXPECT_EQ(Read(home.File()), c.expected);
        // The second run must also report that nothing changed, not just rewrite the same bytes.
        EXPECT_NE(said.find("nothing changed"), std::string::npos) << said;
    }
}

// An add then a remove must give the original file back byte for byte, spacing and all.
TEST(XScreenSaverList, AddThenRemoveGivesBackTheList)
{
    const Home home;
    Write(home.File(), Typical);
    ASSERT_EQ(home.Edit(true), 0);
    ASSERT_EQ(home.Edit(false), 0);
    EXPECT_EQ(Read(home.File()), Typical);
}

TEST(XScreenSaverList, AFileThatCannotBeWrittenStaysAsItWasAndItSaysWhy)
{
    const Home home;
    std::string said;
    // Nothing may be made in /proc, whoever runs the test.
    EXPECT_EQ(home.Edit(true, "/proc/self/.xscreensaver", &said), 1);
    EXPECT_NE(said.find("/proc/self/.xscreensaver is unchanged"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists("/proc/self/.xscreensaver"));

    // Root ignores the folder's mode, so this half runs only for other users.
    if (::geteuid() != 0) {
        Write(home.File(), Typical);
        // The folder becomes read and execute only: the file can still be read, but neither a
        // replacement nor a backup can be made beside it, so the old file must stay as it was.
        fs::permissions(home.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(home.Edit(true, &said), 1);
        EXPECT_EQ(Read(home.File()), Typical);
        EXPECT_FALSE(fs::exists(home.File().string() + ".bak"));
    }
}

TEST(XScreenSaverList, WithoutAListOrDefaultsNothingIsWritten)
{
    const Home home;
    // With the defaults file gone there is no list to start from: the edit returns status 1 with a
    // hint about the installation and creates no user file.
    fs::remove(home.Path() / "XScreenSaver");
    std::string said;
    EXPECT_EQ(home.Edit(true, &said), 1);
    EXPECT_NE(said.find("is XScreenSaver installed?"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(home.File()));
}

}
}
