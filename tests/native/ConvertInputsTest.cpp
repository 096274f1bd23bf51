// The converter window's rules: from its texts to paths and factors, and
// from a conversion's outcome to its message and icon.
#include "DrawRecord.h"
#include "Inputs.h"
#include "MemoryFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kritz::converter {
namespace {

using test::Bytes;
using test::MemoryFiles;

TEST(Inputs, TrimRemovesCodesUpTo32AtBothEndsOnly)
{
    // The explicit length of 10 keeps the leading NUL, where a C string would end, and stops
    // before the final \r. The text is therefore "\0\t\n \x1F" then "a b\x7F\x20": five codes are
    // trimmed in front, the one trailing blank behind, and 0x7F stays because it is above 32. The
    // literal is split after \x1F so that the hex escape does not swallow the "a".
    EXPECT_EQ(TrimControls(std::string("\0\t\n \x1F" "a b\x7F\x20\r", 10)), "a b\x7F");
    EXPECT_EQ(TrimControls("\x80 a \xA0"), "\x80 a \xA0"); // not blanks, whatever the sign of char
    // A text made only of blanks trims to the empty string and raises no error.
    EXPECT_EQ(TrimControls(" \t "), "");
}

// Both path rules are run on each pair of texts. Each side falls back to the edit's text when the
// dialog path's file-name part differs from it.
TEST(Inputs, PathRules)
{
    // One row: the edit's text, the dialog's path, and the path each of the two rules is expected
    // to return.
    struct Case {
        std::string edit, dialog, source, dest;
    };
    const Case cases[] = {
        {"Source.Krz", "", "Source.Krz", "Source.Krz"},
        // The source side trims, the destination side keeps the text as typed.
        {"  a.Krz\t", "", "a.Krz", "  a.Krz\t"},
        // The dialog's full path when its file-name part equals the trimmed text.
        {"a.Krz", "C:\\anims\\a.Krz", "C:\\anims\\a.Krz", "C:\\anims\\a.Krz"},
        {" a.Krz ", "C:\\anims\\a.Krz", "C:\\anims\\a.Krz", "C:\\anims\\a.Krz"},
        {"a.Krz", "D:a.Krz", "D:a.Krz", "D:a.Krz"},
        {"a.Krz", "a.Krz", "a.Krz", "a.Krz"},
        // Compared byte for byte: other letter case, or more than the name.
        {"A.krz", "C:\\anims\\a.Krz", "A.krz", "A.krz"},
        {"anims\\a.Krz", "C:\\anims\\a.Krz", "anims\\a.Krz", "anims\\a.Krz"},
        {"a.Krz", "C:\\anims\\a.Krz ", "a.Krz", "a.Krz"},
        // Only "\" and ":" end a folder part.
        {"a.Krz", "/anims/a.Krz", "a.Krz", "a.Krz"},
        // An empty or blank edit matches an empty dialog name, or a folder.
        {"", "", "", ""},
        {"  ", "", "", ""},
        {" ", "C:\\anims\\", "C:\\anims\\", "C:\\anims\\"},
    };
    // The failure message quotes both inputs so that leading and trailing blanks stay visible.
    for (const Case& c : cases) {
        EXPECT_EQ(SourcePath(c.edit, c.dialog), c.source) << "'" << c.edit << "' '" << c.dialog << "'";
        EXPECT_EQ(DestinationPath(c.edit, c.dialog), c.dest) << "'" << c.edit << "' '" << c.dialog << "'";
    }
}

// Turns ParseNumber's InputError into std::nullopt so the tables can compare values, and copies
// the message out when error is non-null; with the default null the message is dropped.
std::optional<std::int32_t> Parse(const std::string& text, std::string* error = nullptr)
{
    try {
        return ParseNumber(text);
    } catch (const InputError& e) {
        if (error)
            *error = e.what();
        return std::nullopt;
    }
}

// Accepted texts are an optional sign, decimal digits and blanks or controls around them. Both
// int32 bounds parse, including -2147483648, even though its magnitude alone is rejected in the
// next test.
TEST(Inputs, NumberRuleAcceptsASignAndDigits)
{
    struct Case {
        std::string text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"640  ", 640}, {"1024 ", 1024}, {"  +5 ", 5}, {"-640", -640}, {"-0", 0}, {"00012", 12},
        {"\t7\r\n", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.text), c.value) << "'" << c.text << "'";
}

// Every rejected text gives the same message, quoting the text after trimming. For example "     "
// becomes '' and " + " becomes '+'.
TEST(Inputs, NumberRuleQuotesTheTrimmedTextOfAnythingElse)
{
    struct Case {
        std::string text, quoted;
    };
    const Case cases[] = {
        {"1 024", "1 024"}, {"     ", ""}, {"", ""}, {" + ", "+"}, {"-", "-"}, {"1-", "1-"}, {"+-1", "+-1"},
        {"- 1", "- 1"}, {"12a", "12a"}, {"0x10", "0x10"}, {"$10", "$10"}, {"1.5", "1.5"},
        {"2147483648", "2147483648"}, {"-2147483649", "-2147483649"}, {"99999999999999999999", "99999999999999999999"},
    };
    // A fresh error string per case, so a message left over from a previous row cannot pass.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Parse(c.text, &error), std::nullopt) << "'" << c.text << "'";
        EXPECT_EQ(error, "'" + c.quoted + "' is not a valid integer value");
    }
}

// The destination text is parsed before the source, so "x" over "y" reports 'x'. A zero source
// gives the division-by-zero text, and 0 over 0 gives the invalid-operation text instead. " -0 "
// parses to 0, so -1 over it still divides by zero.
TEST(Inputs, AxisFactorReadsDestinationFirstThenDivides)
{
    struct Case {
        std::string dest, source, error;
    };
    const Case cases[] = {
        {"x", "y", "'x' is not a valid integer value"},
        {"0", "y", "'y' is not a valid integer value"},
        {"640", "0", "Floating point division by zero"},
        {"-1", " -0 ", "Floating point division by zero"},
        {"0", "0", "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        try {
            AxisFactor(c.dest, c.source);
            ADD_FAILURE() << c.dest << "/" << c.source << " gave no error";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // Trailing blanks are trimmed before the ratio is formed, so "1024 " over "640  " must equal
    // Factor::Ratio(1024, 640).
    EXPECT_EQ(AxisFactor("1024 ", "640  ").Significand(), Factor::Ratio(1024, 640).Significand());
}

// The dialog paths are empty so the edits' texts serve as the paths. The sizes carry trailing
// blanks, which the number rule trims.
ConversionInputs Inputs()
{
    return {"src.Krz", "", "dest.Krz", "", "640  ", "480  ", "800  ", "600  "};
}

// One stroke record at (2, 3), enough for a conversion to write a file.
Bytes Stroke()
{
    DrawRecord r(GroupId::grPen, ActionId::acStrokeTo);
    r.Set(ColorPointLayout{0, 2, 3});
    return Bytes(r.Raw().begin(), r.Raw().end());
}

// A created file shows the information icon. Both failures, a write refused by the files and a
// source that cannot be found, show the stop icon with their own texts.
TEST(Window, MessagesAndIcons)
{
    MemoryFiles files;
    files.files["src.Krz"] = Stroke();
    const WindowMessage created = ConvertFromWindow(Inputs(), files);
    EXPECT_EQ(created.text, "File created");
    EXPECT_EQ(created.icon, MessageIcon::Information);

    // The window shows no failure's reason.
    files.writable = 0;
    const WindowMessage failed = ConvertFromWindow(Inputs(), files);
    EXPECT_EQ(failed.text, "Unable to complete the conversion");
    EXPECT_EQ(failed.icon, MessageIcon::Stop);

    // A name that MemoryFiles holds no file for.
    ConversionInputs gone = Inputs();
    gone.sourceEdit = "gone.Krz";
    const WindowMessage missing = ConvertFromWindow(gone, files);
    EXPECT_EQ(missing.text, "Unable to find the source animation");
    EXPECT_EQ(missing.icon, MessageIcon::Stop);
}

// The empty source width would be an input error, yet the missing source is reported first. The
// log shows that only the existence check ran, on the trimmed name.
TEST(Window, MissingSourceIsReportedBeforeTheSizes)
{
    MemoryFiles files;
    ConversionInputs in = Inputs();
    in.sourceEdit = " gone.Krz ";
    in.sourceWidth = "";
    EXPECT_EQ(ConvertFromWindow(in, files).text, "Unable to find the source animation");
    EXPECT_EQ(files.log, std::vector<std::string>{"exists gone.Krz"});
}

// The expected errors show the order of checks. The horizontal axis comes first, destination width
// then source width, then its division. The vertical axis follows in the same order, destination
// height then source height. A fully valid horizontal pair is needed before any vertical error
// shows.
TEST(Window, FirstInputErrorWinsAndNoFileIsOpened)
{
    struct Case {
        std::string srcWidth, srcHeight, destWidth, destHeight, error;
    };
    const Case cases[] = {
        {"b", "d", "a", "c", "'a' is not a valid integer value"},
        {"b", "d", "1", "c", "'b' is not a valid integer value"},
        {"0", "d", "1", "c", "Floating point division by zero"},
        {"0", "d", "0", "c", "Invalid floating point operation"},
        {"1", "d", "1", "c", "'c' is not a valid integer value"},
        {"1", "d", "1", "1", "'d' is not a valid integer value"},
        {"1", "0", "1", "7", "Floating point division by zero"},
        {"1", "0", "1", "0", "Invalid floating point operation"},
        {"640  ", "480  ", "1 024", "768  ", "'1 024' is not a valid integer value"},
    };
    // A new MemoryFiles per row keeps each run's log apart.
    for (const Case& c : cases) {
        MemoryFiles files;
        files.files["src.Krz"] = Stroke();
        ConversionInputs in = Inputs();
        in.sourceWidth = c.srcWidth;
        in.sourceHeight = c.srcHeight;
        in.destWidth = c.destWidth;
        in.destHeight = c.destHeight;
        try {
            ConvertFromWindow(in, files);
            ADD_FAILURE() << c.error << ": no error";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        // The source's existence is checked before the sizes, but no file is opened when a size
        // fails.
        EXPECT_EQ(files.log, std::vector<std::string>{"exists src.Krz"});
    }
}

TEST(Window, DialogPathsServeWhileTheEditShowsTheirName)
{
    MemoryFiles files;
    files.files["C:\\anims\\a.Krz"] = Stroke();
    // The destination edit "b.Krz " is trimmed for the comparison with the dialog's name, so the
    // dialog's full path D:\out\b.Krz receives the file.
    ConversionInputs in{"a.Krz", "C:\\anims\\a.Krz", "b.Krz ", "D:\\out\\b.Krz", "640", "480", "640", "480"};
    EXPECT_EQ(ConvertFromWindow(in, files).text, "File created");
    EXPECT_TRUE(files.files.contains("D:\\out\\b.Krz"));

    in.sourceEdit = "A.Krz"; // another letter case: looked up as typed
    EXPECT_EQ(ConvertFromWindow(in, files).text, "Unable to find the source animation");
    // The failed lookup used the edit's text itself, not the dialog path.
    EXPECT_EQ(files.log.back(), "exists A.Krz");
}

}
}
