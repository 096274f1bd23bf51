// Conversions on real files through the native file operations.
#include "Conversion.h"
#include "ConvertScratch.h"
#include "DrawRecord.h"
#include "PlatformFiles.h"
#include "RawRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kritz {
namespace {

using test::Bytes;
using test::CurrentDir;
using test::ScratchDir;
namespace fs = std::filesystem;

// Concatenates the records' raw bytes, then the tail, which is bytes that make no whole record.
Bytes Join(const std::vector<DrawRecord>& records, Bytes tail = {})
{
    Bytes bytes;
    for (const DrawRecord& r : records)
        bytes.insert(bytes.end(), r.Raw().begin(), r.Raw().end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// The record carries a non-zero third argument and colour. The comparisons are byte for byte, so
// both must come through the conversion unchanged.
DrawRecord Stroke(std::int16_t x, std::int16_t y)
{
    DrawRecord r(GroupId::grPen, ActionId::acStrokeStart, 0x1234);
    return r.Set(ColorPointLayout{0x00FF8040, x, y});
}

// X is 1200000000; at the default horizontal factor of 2 it becomes 2400000000, beyond the int32
// maximum of 2147483647.
DrawRecord FarPoint()
{
    DrawRecord r(GroupId::grShape, ActionId::acRecolor);
    return r.Set(PointLayout{1200000000, 0});
}

// From 640x480 to WIDTHx600.
ConversionOutcome Convert(const std::string& source, const std::string& dest, std::int32_t width = 1280)
{
    // The conversion runs on the real file system, not on MemoryFiles.
    PlatformFiles files;
    // The default width of 1280 gives a horizontal factor of 2. The vertical factor is always 600
    // / 480 = 1.25.
    return ConvertAnimation({source, dest, Factor::Ratio(width, 640), Factor::Ratio(600, 480)}, files);
}

// One stroke, one box and a record of unknown group and action, followed by a five-byte tail.
TEST(NativeConversion, RewritesEveryRecordAndDropsTheTrailingPiece)
{
    ScratchDir dir;
    DrawRecord box(GroupId::grShape, ActionId::acRectangle, 9);
    box.Set(BoxLayout{10, -2, 6, 3});
    DrawRecord unknown(GroupId{9}, ActionId{30}, 1);
    test::PutLittleEndian(unknown, 4, 0xDEADBEEF, 4);
    test::PutLittleEndian(unknown, 8, 0x01020304, 4);
    const Bytes source = Join({Stroke(2, 3), box, unknown}, {1, 2, 3, 4, 5});
    dir.Write("src.Krz", source);

    // Width 800 makes both factors 1.25.
    const ConversionOutcome outcome = Convert(dir / "src.Krz", dir / "dest.Krz", 800);
    EXPECT_EQ(outcome.kind, OutcomeKind::Created);

    // 1.25 on both axes: halves go to even.
    DrawRecord scaledBox(GroupId::grShape, ActionId::acRectangle, 9);
    // Box {10, -2, 6, 3} maps to 12.5, -2.5, 7.5 and 3.75, rounded to {12, -2, 8, 4}. The stroke's
    // (2, 3) maps to (2.5, 3.75), which gives (2, 4).
    scaledBox.Set(BoxLayout{12, -2, 8, 4});
    EXPECT_EQ(dir.Read("dest.Krz"), Join({Stroke(2, 4), scaledBox, unknown}));
    EXPECT_EQ(dir.Read("src.Krz"), source);
    // Only the two named files remain; the replacement left no temporary file behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dest.Krz", "src.Krz"}));
}

TEST(NativeConversion, SourcesShorterThanARecordGiveAnEmptyFile)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(11, 0x33));
    dir.Write("dest.Krz", Bytes(100, 0x44)); // replaced, not merely overwritten at the start
    EXPECT_EQ(Convert(dir / "src.Krz", dir / "dest.Krz").kind, OutcomeKind::Created);
    EXPECT_EQ(dir.Read("dest.Krz"), Bytes());
}

// A missing name, a folder and the empty name all report a missing source, and no destination is
// created.
TEST(NativeConversion, MissingSourceOrAFolderCreatesNothing)
{
    ScratchDir dir;
    fs::create_directory(dir.Path() / "folder.Krz");
    for (const std::string name : {"gone.Krz", "folder.Krz", ""}) {
        const ConversionOutcome outcome = Convert(dir / name, dir / "dest.Krz");
        EXPECT_EQ(outcome.kind, OutcomeKind::SourceMissing) << name;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"folder.Krz"});
}

// The system would stop these names at the NUL and reach another file.
TEST(NativeConversion, NamesWithANulNameNoFile)
{
    ScratchDir dir;
    dir.Write("src.Krz", Join({Stroke(2, 3)}));
    const std::string nul(1, '\0');
    // A NUL in the source name counts as a missing source, while a NUL in the destination name is
    // a plain failure.
    EXPECT_EQ(Convert(dir / "src.Krz" + nul + "x", dir / "dest.Krz").kind, OutcomeKind::SourceMissing);
    EXPECT_EQ(Convert(dir / "src.Krz", dir / "dest.Krz" + nul + "x").kind, OutcomeKind::Failed);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"src.Krz"});
}

// A failure part-way leaves no partial file and an existing destination as it
// was, and no replacement behind.
TEST(NativeConversion, FailureLeavesTheFolderAsItWas)
{
    // Many ordinary records come before the far point, so the failure happens after output has
    // been written.
    ScratchDir dir;
    std::vector<DrawRecord> records(7000, Stroke(1, 1));
    records.push_back(FarPoint()); // 2.4 thousand million at factor 2
    dir.Write("src.Krz", Join(records));
    dir.Write("old.Krz", {7, 7, 7});

    // The destinations cover a new file, an existing one, a missing folder and the empty name; all
    // fail and leave the folder as it was.
    for (const std::string dest : {"new.Krz", "old.Krz", "nofolder/new.Krz", ""}) {
        const ConversionOutcome outcome = Convert(dir / "src.Krz", dest.empty() ? dest : dir / dest);
        EXPECT_EQ(outcome.kind, OutcomeKind::Failed) << dest;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"old.Krz", "src.Krz"})) << dest;
        EXPECT_EQ(dir.Read("old.Krz"), (Bytes{7, 7, 7}));
    }
}

#ifdef _WIN32
// A device is no file to replace.
TEST(NativeConversion, DeviceDestinationIsRefused)
{
    ScratchDir dir;
    dir.Write("src.Krz", Join({Stroke(2, 3)}));
    // Switching into the scratch folder means relative names such as "NUL" are resolved there.
    const CurrentDir here(dir.Path());
    for (const char* device : {"NUL", "CON", "\\\\.\\NUL"})
        EXPECT_EQ(Convert(dir / "src.Krz", device).kind, OutcomeKind::Failed) << device;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"src.Krz"});
}
#endif

// The same file is reached three ways: by its own name, through sub/.., and by a hard link.
TEST(NativeConversion, SameFileByAnyNameFailsAndLeavesTheSource)
{
    ScratchDir dir;
    const Bytes source = Join({Stroke(5, 5)});
    dir.Write("src.Krz", source);
    fs::create_directory(dir.Path() / "sub");
    fs::create_hard_link(dir.Path() / "src.Krz", dir.Path() / "link.Krz");
    const std::vector<std::string> names = {
        dir / "src.Krz",
        (dir.Path() / "sub" / ".." / "src.Krz").string(),
        dir / "link.Krz",
    };
    for (const std::string& dest : names) {
        EXPECT_EQ(Convert(dir / "src.Krz", dest).kind, OutcomeKind::Failed) << dest;
        EXPECT_EQ(dir.Read("src.Krz"), source);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.Krz", "src.Krz", "sub"}));
    }
}

// Relative names resolve against the current folder; names are taken as
// given, blanks and all.
TEST(NativeConversion, BlanksAroundNames)
{
    ScratchDir dir;
    dir.Write(" src.Krz", Join({Stroke(2, 3)}));
    const CurrentDir here(dir.Path());
    // Neither name is trimmed, so the blanks are part of both files' names.
    EXPECT_EQ(Convert(" src.Krz", " out.Krz").kind, OutcomeKind::Created);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{" out.Krz", " src.Krz"}));
}

// When the destination is a symbolic link, the converted bytes go into its target and the link
// stays a link. Width 640 keeps x and scales y by 1.25, so (2, 3) becomes (2, 4).
TEST(NativeConversion, DestinationLinkIsWrittenThrough)
{
    ScratchDir dir;
    dir.Write("src.Krz", Join({Stroke(2, 3)}));
    dir.Write("target.Krz", {1});
    try {
        fs::create_symlink(dir.Path() / "target.Krz", dir.Path() / "dest.Krz");
        fs::create_symlink(dir.Path() / "src.Krz", dir.Path() / "self.Krz");
    } catch (const fs::filesystem_error&) {
        // Creating symbolic links can be refused by the system, in which case there is nothing to
        // test.
        GTEST_SKIP() << "no symbolic links here";
    }
    EXPECT_EQ(Convert(dir / "src.Krz", dir / "dest.Krz", 640).kind, OutcomeKind::Created);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "dest.Krz"));
    EXPECT_EQ(dir.Read("target.Krz"), Join({Stroke(2, 4)}));

    // A link pointing at the source is the source itself, so the run fails and the source is left
    // untouched.
    EXPECT_EQ(Convert(dir / "src.Krz", dir / "self.Krz", 640).kind, OutcomeKind::Failed);
    EXPECT_EQ(dir.Read("src.Krz"), Join({Stroke(2, 3)}));
}

}
}
