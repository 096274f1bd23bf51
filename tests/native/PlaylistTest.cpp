// A folder of drawings as a playlist: which files count, and the order of
// its rounds.
#include "ConvertScratch.h"
#include "Playlist.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kritz {
namespace {

using test::ScratchDir;

// Calls Next `count` times and keeps the file names; an empty string stands for a call that gave
// nothing.
std::vector<std::string> Names(Playlist& playlist, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const auto next = playlist.Next();
        names.push_back(next ? next->filename().string() : "");
    }
    return names;
}

TEST(Playlist, PlaysEveryDrawingOfTheFolderInNameOrder)
{
    ScratchDir dir;
    // Only names ending in .krz in any case count. "krz", notes.txt, d.Krz.bak and the folder
    // e.Krz are skipped.
    for (const char* name : {"b.Krz", "a.krz", "c.KRZ", "notes.txt", "krz", "d.Krz.bak"})
        dir.Write(name, {});
    std::filesystem::create_directory(dir.Path() / "e.Krz");
    // False here and true in the shuffle test select plain name order or shuffling.
    Playlist playlist(dir.Path(), false, 1);
    EXPECT_EQ(Names(playlist, 4), (std::vector<std::string>{"a.krz", "b.Krz", "c.KRZ", "a.krz"}));

    // A new round sees the folder as it is then.
    std::filesystem::remove(dir.Path() / "b.Krz");
    dir.Write("0.krz", {});
    EXPECT_EQ(Names(playlist, 4), (std::vector<std::string>{"b.Krz", "c.KRZ", "0.krz", "a.krz"}))
        << "the round under way ends as it was listed";
}

TEST(Playlist, ShufflesEachRoundWithoutRepeatingADrawingInARow)
{
    ScratchDir dir;
    const std::set<std::string> all = {"1.Krz", "2.Krz", "3.Krz", "4.Krz", "5.Krz"};
    for (const std::string& name : all)
        dir.Write(name, {});
    // Five drawings over 20 rounds. Each round must be a permutation, and its first drawing must
    // differ from the previous round's last.
    Playlist playlist(dir.Path(), true, 7);
    std::vector<std::string> order;
    std::string last;
    for (int round = 0; round < 20; ++round) {
        const std::vector<std::string> names = Names(playlist, all.size());
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), all) << "each drawing once a round";
        EXPECT_NE(names.front(), last);
        last = names.back();
        order.insert(order.end(), names.begin(), names.end());
    }
    // The first two rounds' orders must differ.
    EXPECT_NE(std::vector<std::string>(order.begin(), order.begin() + 5),
              std::vector<std::string>(order.begin() + 5, order.begin() + 10))
        << "rounds are shuffled anew";
}

TEST(Playlist, NoDrawingsGiveNothing)
{
    ScratchDir dir;
    dir.Write("a.txt", {});
    Playlist empty(dir.Path(), false, 1);
    EXPECT_FALSE(empty.Next());
    // A folder that does not exist gives nothing.
    Playlist missing(dir.Path() / "missing", true, 1);
    EXPECT_FALSE(missing.Next());
    dir.Write("late.Krz", {});
    // A playlist that gave nothing lists its folder again on the next call.
    EXPECT_EQ(Names(empty, 1), std::vector<std::string>{"late.Krz"}) << "a drawing that comes later is found";
}

// Why a folder gives no drawing, with the system's reason where it has one.
TEST(Playlist, SaysWhyItGivesNothing)
{
    ScratchDir dir;
    dir.Write("a.txt", {});
    try {
        // "loop" points to itself, so reading it fails with the system's too-many-links error; the
        // test is skipped where links cannot be made.
        std::filesystem::create_directory_symlink("loop", dir.Path() / "loop");
    } catch (const std::filesystem::filesystem_error&) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const std::string top = dir.Path().string();
    const struct {
        std::filesystem::path folder;
        std::string why;
    } cases[] = {
        {dir.Path(), "no drawings (.Krz) in '" + top + "'"},
        {dir.Path() / "missing", "the folder '" + top + "/missing' does not exist (No such file or directory)"},
        {dir.Path() / "a.txt", "'" + top + "/a.txt' is not a folder (Not a directory)"},
        {dir.Path() / "loop", "cannot read the folder '" + top + "/loop': Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        Playlist playlist(c.folder, false, 1);
        EXPECT_FALSE(playlist.Next());
        EXPECT_EQ(playlist.WhyEmpty(), c.why);
    }
    Playlist comesLater(dir.Path() / "later", false, 1);
    EXPECT_FALSE(comesLater.Next());
    std::filesystem::create_directory(dir.Path() / "later");
    // The folder now exists but holds no drawing, and WhyEmpty changes to say so.
    EXPECT_FALSE(comesLater.Next()) << "listed again";
    EXPECT_EQ(comesLater.WhyEmpty(), "no drawings (.Krz) in '" + top + "/later'") << "the reason of the last listing";
}

}
}
