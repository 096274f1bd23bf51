// krz convert: the conversion from the command line.
#include "ConvertScratch.h"
#include "DrawRecord.h"
#include "Krz.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kritz {
namespace {

using test::Bytes;
using test::ScratchDir;

// What one run of the command returns: its exit status and everything it wrote to standard output
// and standard error.
struct KrzRun {
    int status;
    std::string out, err;
};

// The strings are taken by value and outlive the call, so the string_views built from them stay
// valid while RunKrz reads them.
KrzRun Krz(std::vector<std::string> args)
{
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    const int status = krz::RunKrz(views, out, err);
    return {status, out.str(), err.str()};
}

// A single stroke record at (x, y) with colour 0, compared byte for byte with the converted
// output.
Bytes Stroke(std::int16_t x, std::int16_t y)
{
    DrawRecord r(GroupId::grPen, ActionId::acStrokeTo);
    r.Set(ColorPointLayout{0, x, y});
    return Bytes(r.Raw().begin(), r.Raw().end());
}

// Each test gets a new scratch folder holding a source stroke at (1, 3). src and dest are declared
// after dir, so they are initialised from it only once it exists.
class KrzConvert : public ::testing::Test {
protected:
    KrzConvert() { dir.Write("src.Krz", Stroke(1, 3)); }
    ScratchDir dir;
    const std::string src = dir / "src.Krz";
    const std::string dest = dir / "dest.Krz";
};

TEST_F(KrzConvert, CreatesTheFileWithDefaultOrGivenSizes)
{
    struct Case {
        std::vector<std::string> options;
        std::int16_t x, y;
    };
    // From 320x240 the factor is 3.2 on both axes: 1 * 3.2 rounds to 3 and 3 * 3.2 = 9.6 rounds to
    // 10. To 1280x480 gives 2 and 1, so (2, 3). To 2560x960 from 640x480 gives 4 and 2, so (4, 6).
    const Case cases[] = {
        {{}, 2, 5}, // 640x480 to 1024x768: 1.6 on both axes
        {{"--from", "320x240"}, 3, 10},
        {{"--to=1280x480"}, 2, 3},
        {{"--to", "2560x960", "--from", "640x480", "--force"}, 4, 6},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"convert", src, dest};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const KrzRun run = Krz(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "File created\n");
        EXPECT_EQ(run.err, "");
        // The whole file must equal one converted record, with nothing else in it.
        EXPECT_EQ(dir.Read("dest.Krz"), Stroke(c.x, c.y)) << c.options.size();
    }
}

// Failures exit with status 1 and print nothing on standard output. They create no destination and
// leave the source unchanged, even when the destination names the source itself.
TEST_F(KrzConvert, FailuresPrintTheWindowsTextsAndTheReasonOnStandardError)
{
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"convert", dir / "gone.Krz", dest}, "Unable to find the source animation\n"},
        {{"convert", src, src}, "Unable to complete the conversion: the destination is the source\n"},
    };
    for (const Case& c : cases) {
        const KrzRun run = Krz(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(dir.Has("dest.Krz"));
        EXPECT_EQ(dir.Read("src.Krz"), Stroke(1, 3));
    }

    // A reason from the system is in the system's words.
    const KrzRun run = Krz({"convert", src, dir / "no/dest.Krz"});
    // The folder "no" does not exist, so the destination cannot be opened.
    EXPECT_EQ(run.status, 1);
#ifdef _WIN32
    // Only the start of the message is fixed on Windows, because the rest is the system's wording.
    EXPECT_EQ(run.err.rfind("Unable to complete the conversion: cannot ", 0), 0u) << run.err;
#else
    // On POSIX the system's reason is appended after the folder's name.
    EXPECT_EQ(run.err, "Unable to complete the conversion: cannot open the folder '" + dir / "no" +
                           "': No such file or directory\n");
#endif
}

// Sizes are read as krz render --size reads them; a bad one is named.
TEST_F(KrzConvert, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        std::string named;  // in the message
    };
    // Sizes must be two numbers from 1 to 16384 joined by "x", with no sign or blanks. When
    // several sizes are given, the one that fails is the one quoted, such as '640x0' before --to
    // is read, or the second --to.
    const Case cases[] = {
        {{"convert"}, "a source and a destination"},
        {{"convert", src}, "a source and a destination"},
        {{"convert", src, dest, "third"}, "more than two files"},
        {{"convert", src, dest, "--from"}, "--from"},
        {{"convert", src, dest, "--size", "1024x768"}, "--size"},
        {{"convert", src, dest, "--from", "0x480"}, "--from needs WIDTHxHEIGHT, each 1 to 16384, not '0x480'"},
        {{"convert", src, dest, "--from", "640x0", "--to", "1024x0"}, "'640x0'"},
        {{"convert", src, dest, "--to", "1024x768", "--to", "0x0"}, "--to needs WIDTHxHEIGHT, each 1 to 16384, not '0x0'"},
        {{"convert", src, dest, "--to", "1024"}, "'1024'"},
        {{"convert", src, dest, "--to=640x"}, "'640x'"},
        {{"convert", src, dest, "--to", ""}, "not ''"},
        {{"convert", src, dest, "--from", "x480"}, "'x480'"},
        {{"convert", src, dest, "--from", "x"}, "'x'"},
        {{"convert", src, dest, "--from", "axb"}, "'axb'"},
        {{"convert", src, dest, "--to", "1 024x768"}, "'1 024x768'"},
        {{"convert", src, dest, "--to", "-1024x768"}, "'-1024x768'"},
        {{"convert", src, dest, "--to", "16385x768"}, "'16385x768'"},
    };
    // Usage errors exit with status 2, prefix the message with "krz: ", include the usage line,
    // and create no destination.
    for (const Case& c : cases) {
        const KrzRun run = Krz(c.args);
        EXPECT_EQ(run.status, 2) << c.named;
        EXPECT_TRUE(run.err.starts_with("krz: ")) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("convert SRC DST"), std::string::npos);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(dir.Has("dest.Krz"));
    }
}

}
}
