/*
 * Runs the krz command-line tool in-process through krz::RunKrz, with string streams in place of
 * the console, on record files written into a scratch folder. Each test writes records with the
 * fixture's Write, runs a command through Krz and checks the exit status and both streams.
 * Together they pin down the info summary, the dump formats, exit statuses 0, 1 and 2, how
 * commands, --help and "--" are parsed, the handling of failing output, reading across blocks, and
 * that the sample drawings cover every record kind.
 */
#include "ConvertScratch.h"
#include "Krz.h"
#include "KrzInfo.h"
#include "Pairs.h"
#include "RecordIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace kritz {
namespace {

// The outcome of one run: the exit status and everything the tool wrote to its output and error
// streams.
struct KrzRun {
    int status;
    std::string out, err;
};

// Both streams are in memory, so a test sees exactly what the tool printed and nothing reaches the
// real console.
KrzRun Krz(std::vector<std::string_view> args)
{
    std::ostringstream out, err;
    const int status = krz::RunKrz(args, out, err);
    return {status, out.str(), err.str()};
}

class KrzTool : public ::testing::Test {
protected:
    // Writes the records to `name` in the scratch folder, then `trailing` bytes of 0xAB after
    // them, and returns the path. The info test passes 5 and expects "trailing bytes ignored: 5".
    // Every call with the default name writes to the same a.Krz.
    std::string Write(const std::vector<DrawRecord>& records, std::size_t trailing = 0, const std::string& name = "a.Krz")
    {
        const std::string path = m_dir / name;
        StdFile file(path, StdFile::Mode::Write);
        WriteRecords(file, records);
        const std::vector<std::uint8_t> tail(trailing, 0xAB);
        file.Write(tail);
        file.Close();
        return path;
    }

    // Gives each test its own folder; `m_dir / name` yields a path string.
    test::ScratchDir m_dir;
};

// Six records whose values the info and dump tests expect back. The x range -5 to 640 comes from
// the stroke start and the rectangle's Right, and the y range 3 to 300 from the rectangle's Top
// and Bottom. The group 9 / action 30 record has no layout set, and the pause's delay of 999 sits
// beside a duration of 1500.
std::vector<DrawRecord> Fixture()
{
    return {
        DrawRecord(GroupId::grPen, ActionId::acStrokeStart, 20).Set(ColorPointLayout{0xFF, -5, 10}),
        DrawRecord(GroupId::grPen, ActionId::acStrokeTo, 30).Set(ColorPointLayout{0xFF, 100, 12}),
        DrawRecord(GroupId::grShape, ActionId::acRectangle, 40).Set(BoxLayout{.Top = 3, .Left = 20, .Bottom = 300, .Right = 640}),
        DrawRecord(GroupId::grPause, ActionId::acPause, 999).Set(PauseRecord{1500}),
        DrawRecord(GroupId{9}, ActionId{30}, 50),
        DrawRecord(GroupId::grShape, ActionId::acPenWidth, 60).Set(PenWidthRecord{3}),
    };
}

TEST_F(KrzTool, InfoSummarisesTheFile)
{
    // Recorded time is 20 + 30 + 40 + 1500 = 1590 ms. The pause's 1500 counts, not its delay of
    // 999. Adding the 10 ms gap for each of the 4 batches gives 1630 ms, and 1503 + 40 gives 1543
    // ms.
    const KrzRun r = Krz({"info", Write(Fixture(), 5)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Kinds are listed by group, then action, so group 5's two kinds come first. The pen-width
    // record (group 5, action 13) is listed as unknown here, though dump prints its Width.
    EXPECT_EQ(r.out,
              "records: 6\n"
              "trailing bytes ignored: 5\n"
              "records by kind:\n"
              "  unknown (group 5, action 13): 1\n"
              "  rectangle (group 5, action 25): 1\n"
              "  stroke start (group 6, action 6): 1\n"
              "  stroke segment (group 6, action 14): 1\n"
              "  pause (group 7, action 5): 1\n"
              "  unknown (group 9, action 30): 1\n"
              "bounding box: x -5 to 640, y 3 to 300\n"
              // Delays of the three drawing records plus the pause; the rest wait nothing.
              "total time, recorded delays: 1.590 s\n"
              "total time, averaged delays: 1.503 s\n"
              // [stroke] [rectangle] [pause] [9/30 with the pen width of group
              // 5], each followed by the 10 ms batch gap.
              "batches: 4\n"
              "replay duration, recorded delays: 1.630 s\n"
              "replay duration, averaged delays: 1.543 s\n");
}

TEST_F(KrzTool, DumpListsEachRecordsLayoutFields)
{
    // Text dump lines give index, batch, the kind's name with its ids, the delay, and the layout
    // fields as Name=value. Color is shown in hex as 0x000000FF.
    const std::string path = Write(Fixture());
    const KrzRun text = Krz({"dump", path});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("0  batch 0  stroke start (group 6, action 6)  delay 20  Color=0x000000FF  X=-5  Y=10\n"),
              std::string::npos)
        << text.out;

    // JSON dump is one object per record and line, with plain numbers (Color 255). The batch
    // numbers 0,0,1,2,3,3 match the four batches that info counts. The group 9 record, having no
    // known layout, carries no fields.
    const KrzRun json = Krz({"dump", "--json", path});
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out,
              "{\"index\":0,\"batch\":0,\"group\":6,\"action\":6,\"delay\":20,\"Color\":255,\"X\":-5,\"Y\":10}\n"
              "{\"index\":1,\"batch\":0,\"group\":6,\"action\":14,\"delay\":30,\"Color\":255,\"X\":100,\"Y\":12}\n"
              "{\"index\":2,\"batch\":1,\"group\":5,\"action\":25,\"delay\":40,\"Top\":3,\"Left\":20,\"Bottom\":300,\"Right\":640}\n"
              "{\"index\":3,\"batch\":2,\"group\":7,\"action\":5,\"delay\":999,\"Duration\":1500}\n"
              "{\"index\":4,\"batch\":3,\"group\":9,\"action\":30,\"delay\":50}\n"
              "{\"index\":5,\"batch\":3,\"group\":5,\"action\":13,\"delay\":60,\"Width\":3}\n");
}

TEST_F(KrzTool, ExitStatusTellsUsageErrorsFromFailures)
{
    // A file of zero records still succeeds, so status 0 here tests parsing alone.
    const std::string path = Write({});
    const std::string missing = m_dir / "missing.Krz";
    // A folder where a file is expected must fail with status 1, like a missing file.
    const std::string folder = m_dir.Path().string();
    const struct {
        std::vector<std::string_view> args;
        int status;
    } cases[] = {
        {{"--help"}, 0},           {{"info", path}, 0},         {{"dump", "--json", path}, 0},
        {{"info", missing}, 1},    {{"dump", folder}, 1},       {{}, 2},
        {{"frobnicate", path}, 2}, {{"info"}, 2},               {{"info", "--json", path}, 2},
        {{"dump", path, path}, 2},
#ifndef _WIN32
        {{"info", "/dev/zero"}, 1},  // no regular file: it would never end
#endif
    };
    // Status 1 is for a file that cannot be read. Status 2 is for bad usage: no command, an
    // unknown one, no file, an option the command does not take, or a second file.
    for (const auto& c : cases) {
        const KrzRun r = Krz(c.args);
        EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]);
        // Success writes nothing to the error stream, and every failure, usage errors included,
        // writes something there.
        EXPECT_EQ(r.err.empty(), c.status == 0);
    }
}

// The command comes first; --help after it asks for that command's help.
TEST_F(KrzTool, CommandsAreKnownByNameAndEachHasItsHelp)
{
    const struct {
        std::vector<std::string_view> args;
        int status;
        std::string_view starts;  // the output's on success, else the errors'
    } cases[] = {
        {{"bogus", "--json", "f"}, 2, "krz: unknown command 'bogus'\n"},
        {{"--json", "f"}, 2, "krz: unknown command '--json'\n"},
        {{"Info", "f"}, 2, "krz: unknown command 'Info'\n"},
        {{"--help"}, 0, "usage: krz COMMAND"},
        {{"info", "--help"}, 0, "usage: krz info FILE\n"},
        {{"dump", "-h"}, 0, "usage: krz dump [--json] FILE\n"},
        {{"convert", "--help"}, 0, "usage: krz convert SRC DST"},
        {{"convert", "a.Krz", "b.Krz", "--from", "0x480", "--help"}, 0, "usage: krz convert SRC DST"},
        {{"render", "--help"}, 0, "usage: krz render FILE -o OUT"},
        {{"render", "f", "-o", "f.png", "-h"}, 0, "usage: krz render FILE -o OUT"},
        {{"info", "--", "--help"}, 1, "krz: "},  // a file of that name
    };
    for (const auto& c : cases) {
        const KrzRun r = Krz(c.args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        // On success the expected start is checked on the output, otherwise on the error stream.
        EXPECT_TRUE((c.status == 0 ? r.out : r.err).starts_with(c.starts))
            << testing::PrintToString(c.args) << ": " << r.out << r.err;
        EXPECT_EQ(r.err.empty(), c.status == 0) << testing::PrintToString(c.args);
    }
}

// After "--" every argument is a file, even one whose name starts with "-".
TEST_F(KrzTool, ArgumentsAfterTheEndOfOptionsAreFiles)
{
    // The file name starts with '-', so it only reaches the tool as a file after "--".
    Write(Fixture(), 0, "-a.Krz");
    // The scratch folder becomes the working directory, so the bare names in the cases are found
    // there.
    const test::CurrentDir here(m_dir.Path());
    const struct {
        std::vector<std::string_view> args;
        int status;
        std::string_view out;  // the output's start
    } cases[] = {
        {{"info", "--", "-a.Krz"}, 0, "records: 6\n"},
        {{"dump", "--json", "--", "-a.Krz"}, 0, "{\"index\":0,"},
        {{"dump", "--", "--json"}, 1, ""},  // no file of that name
        {{"info", "-a.Krz"}, 2, ""},
        {{"info", "--"}, 2, ""},
        {{"info", "--", "-a.Krz", "b"}, 2, ""},
    };
    // Without "--", "-a.Krz" is taken as an option (status 2). After "--", "--json" is taken as a
    // file, which does not exist (status 1). "--" with no file, or with two files, is a usage
    // error.
    for (const auto& c : cases) {
        const KrzRun r = Krz(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
    }
}

// Takes no output, failing as a full disk or a pipe without a reader does.
class FailingOutput final : public std::streambuf {
public:
    // `error` is the errno each failed write leaves behind; the test at 201 uses ENOSPC and EPIPE.
    explicit FailingOutput(int error) : m_error(error) {}

protected:
    // Both single-character and bulk writes fail, so output fails whichever path the stream takes.
    int_type overflow(int_type) override { return Fail(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return Fail(); }

private:
    int Fail()
    {
        // errno is set before returning so the tool can tell a vanished reader (EPIPE) from other
        // failures.
        errno = m_error;
        return traits_type::eof();
    }
    int m_error;
};

TEST_F(KrzTool, AnOutputThatFailsIsAnErrorUnlessItsReaderLeft)
{
    const std::string path = Write(Fixture());
    for (const int error : {ENOSPC, EPIPE}) {
        // Each command writes output: help text, the summary and the dump.
        for (const auto& args : {std::vector<std::string_view>{"--help"}, {"info", path}, {"dump", path}}) {
            FailingOutput failing(error);
            std::ostream out(&failing);
            std::ostringstream err;
            const int status = krz::RunKrz(args, out, err);
            // With EPIPE the run counts as a success and says nothing. With ENOSPC it exits 1 with
            // one line on the error stream.
            EXPECT_EQ(status, error == EPIPE ? 0 : 1) << args[0] << ", errno " << error;
            EXPECT_EQ(err.str(), error == EPIPE ? "" : "krz: cannot write the output\n");
        }
    }
}

// Files are read a block at a time: one of several blocks, with runs of a
// kind across their ends, reads as its records held whole.
TEST_F(KrzTool, AFileOfManyBlocksReadsAsItsRecordsHeldWhole)
{
    // A fixed seed makes every run write the same file.
    std::mt19937 random(3);
    const auto pairs = KnownPairs();
    std::vector<DrawRecord> records;
    // Over three blocks' worth plus 100 records, so the last block is only partly full.
    while (records.size() < 3 * BlockRecords + 100) {
        const PairInfo& pair = pairs[random() % pairs.size()];
        // Runs of up to 49 records of one kind; random() % 50 can be 0, adding none. Runs this
        // long often cross a block end.
        for (auto n = random() % 50; n > 0; --n) {
            DrawRecord::Bytes bytes;
            // All bytes are random, then bytes 0 and 1 are set to the group and action, so each
            // record is of a known kind with random field values.
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
            bytes[0] = static_cast<std::uint8_t>(pair.group);
            bytes[1] = static_cast<std::uint8_t>(pair.action);
            records.emplace_back(bytes);
        }
    }
    const std::string path = Write(records, 7);
    std::ostringstream info, text, json;
    // The expected text comes from the same printers fed the in-memory records, so any difference
    // can only come from reading the file block by block.
    krz::PrintInfo(info, records, 7);
    krz::PrintDump(text, records, false);
    krz::PrintDump(json, records, true);
    // Compared whole, not printed whole: a difference would fill pages.
    EXPECT_TRUE(Krz({"info", path}).out == info.str());
    EXPECT_TRUE(Krz({"dump", path}).out == text.str());
    EXPECT_TRUE(Krz({"dump", "--json", path}).out == json.str());
}

// The sample drawings are the saver's default: between them they show every
// kind of record the file format names.
TEST(SampleDrawings, TogetherUseEveryRecordKind)
{
    // Kinds are kept as pointers and matched by address against the elements KnownPairs yields at
    // 258.
    std::set<const PairInfo*> seen;
    for (const char* name : {"KritzSS.Krz", "KritzSSx.Krz"}) {
        ReadSummary summary;
        // The samples are read from KRITZ_SAMPLES_DIR, and the summary receives the count of
        // trailing bytes.
        const auto records = LoadRecords(std::string(KRITZ_SAMPLES_DIR) + "/" + name, &summary);
        EXPECT_FALSE(records.empty()) << name;
        // Each sample ends exactly at a record's end.
        EXPECT_EQ(summary.trailingBytes, 0u);
        for (const DrawRecord& r : records)
            seen.insert(FindPair(r));
    }
    for (const PairInfo& pair : KnownPairs())
        EXPECT_TRUE(seen.contains(&pair)) << pair.name << " (action " << int(pair.action) << ")";
}

}
}
