// One conversion run over files held in memory: the order of its steps, its
// outcomes and what each failure leaves behind.
#include "Conversion.h"
#include "DrawRecord.h"
#include "MemoryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kritz {
namespace {

using test::Bytes;
using test::MemoryFiles;

// Both factors are 1.25: 800 / 640 horizontally and 600 / 480 vertically.
ConversionRequest Request(std::string source = "src.Krz", std::string dest = "dest.Krz")
{
    return {std::move(source), std::move(dest), Factor::Ratio(800, 640), Factor::Ratio(600, 480)};
}

// n stroke segments at (2, 3), then a piece of 5 bytes.
Bytes Strokes(std::size_t n)
{
    DrawRecord r(GroupId::grPen, ActionId::acStrokeTo, 7);
    r.Set(ColorPointLayout{0x00112233, 2, 3});
    // Every byte starts as 0xEE, so the five bytes after the last record form the trailing piece
    // that the conversion drops.
    Bytes bytes(n * DrawRecord::Size + 5, 0xEE);
    for (std::size_t i = 0; i < n; ++i)
        std::copy_n(r.Raw().begin(), DrawRecord::Size, bytes.begin() + static_cast<std::ptrdiff_t>(i * DrawRecord::Size));
    return bytes;
}

// The log fixes the order: existence check, open, same-file check, create, close the source, then
// commit.
TEST(Conversion, StreamsBlocksThroughAReplacement)
{
    MemoryFiles files;
    files.files["src.Krz"] = Strokes(10000);
    const ConversionOutcome outcome = ConvertAnimation(Request(), files);

    EXPECT_EQ(outcome.kind, OutcomeKind::Created);
    EXPECT_EQ(outcome.detail, "");
    const std::vector<std::string> steps = {"exists src.Krz", "open src.Krz", "same?", "create dest.Krz",
                                            "close source", "commit"};
    EXPECT_EQ(files.log, steps);
    // Whole blocks of some tens of KiB, not a request per record.
    EXPECT_EQ(files.reads, 2);
    EXPECT_LE(files.largestRead, 64u * 1024);

    const Bytes& out = files.files["dest.Krz"];
    // The output holds only whole records; the five-byte piece is gone.
    ASSERT_EQ(out.size(), 10000u * DrawRecord::Size);
    DrawRecord last;
    std::copy_n(out.end() - DrawRecord::Size, DrawRecord::Size, last.Raw().begin());
    // (2, 3) at 1.25 on both axes gives (2, 4), and the colour and delay are copied unchanged.
    EXPECT_EQ(last.ColorPoint().X, 2);
    EXPECT_EQ(last.ColorPoint().Y, 4);
    EXPECT_EQ(last.ColorPoint().Color, 0x00112233u);
    EXPECT_EQ(last.Delay(), 7);
}

// Whichever thread a failure happens on, the reading and converting one or
// the writing one, it ends the run with its cause, in the system's words
// where it gave them.
TEST(Conversion, FailuresWhileConvertingLeaveTheDestination)
{
    // readable and writable limit the bytes the files will hand out or accept. readFails turns a
    // short read into a system error. destWidth sets the horizontal factor over 640.
    struct Case {
        std::size_t readable, writable;
        bool readFails;
        std::int32_t destWidth;
        std::string detail;
    };
    constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
    const std::string readFailed = "the source ended early or could not be read";
    const std::string writeFailed = MemoryFiles::FullDiskText;
    // The rows cover a read that ends early or fails, and a write that runs out of room at the
    // start, part-way through, or near the end. The last row overflows the range instead.
    const Case cases[] = {{0, all, false, 800, readFailed},
                          {12 * 6000 - 1, all, false, 800, readFailed},
                          {0, all, true, 800, "cannot read: Input/output error"},
                          {12 * 6000 - 1, all, true, 800, "cannot read: Input/output error"},
                          {all, 0, false, 800, writeFailed},
                          {all, 12 * 6000 + 5, false, 800, writeFailed},
                          {all, 12 * 7000 - 1, false, 800, writeFailed},
                          {all, all, false, 2147483647, "a coordinate left the 32-bit range"}};
    // One segment far to the right, in the second read: at the widest size
    // it leaves the 32-bit range.
    Bytes source = Strokes(7000);
    DrawRecord far(GroupId::grPen, ActionId::acStrokeTo);
    far.Set(ColorPointLayout{0, 30000, 3});
    // The far segment replaces record 6000. At 2147483647 / 640, its x of 30000 far exceeds the
    // int32 range.
    std::copy_n(far.Raw().begin(), DrawRecord::Size, source.begin() + 6000 * DrawRecord::Size);
    for (const Case& c : cases) {
        MemoryFiles files;
        files.files["src.Krz"] = source;
        files.files["dest.Krz"] = {1, 2, 3};
        files.readable = c.readable;
        files.readFails = c.readFails;
        files.writable = c.writable;
        ConversionRequest request = Request();
        request.horizontal = Factor::Ratio(c.destWidth, 640);
        const ConversionOutcome outcome = ConvertAnimation(request, files);
        EXPECT_EQ(outcome.kind, OutcomeKind::Failed) << c.detail;
        EXPECT_EQ(outcome.detail, c.detail);
        // Every failure discards the replacement, never commits it, and leaves the old
        // destination's three bytes in place.
        EXPECT_NE(std::find(files.log.begin(), files.log.end(), "discard"), files.log.end());
        EXPECT_EQ(std::find(files.log.begin(), files.log.end(), "commit"), files.log.end());
        EXPECT_EQ(files.files["dest.Krz"], (Bytes{1, 2, 3}));
    }
}

TEST(Conversion, MissingSourceIsReportedBeforeAnythingElse)
{
    MemoryFiles files;
    // The conversion itself does no trimming, so the blanks reach the existence check and that
    // check is the only step logged.
    const ConversionOutcome outcome = ConvertAnimation(Request(" gone.Krz "), files);
    EXPECT_EQ(outcome.kind, OutcomeKind::SourceMissing);
    EXPECT_EQ(outcome.detail, "");
    EXPECT_EQ(files.log, std::vector<std::string>{"exists  gone.Krz "});
}

// The same-file check runs after the source is opened and before anything is created. An alias in
// otherNames counts as the same file too.
TEST(Conversion, SameFileFailsBeforeAnythingIsCreated)
{
    MemoryFiles files;
    files.files["src.Krz"] = Strokes(3);
    files.otherNames["other\\..\\src.Krz"] = "src.Krz";
    for (const std::string dest : {"src.Krz", "other\\..\\src.Krz"}) {
        files.log.clear();
        EXPECT_EQ(ConvertAnimation(Request("src.Krz", dest), files).kind, OutcomeKind::Failed);
        const std::vector<std::string> steps = {"exists src.Krz", "open src.Krz", "same?", "close source"};
        EXPECT_EQ(files.log, steps);
        EXPECT_EQ(files.files["src.Krz"], Strokes(3));
    }
}

}
}
