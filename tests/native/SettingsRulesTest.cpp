/*
 * Tests the settings rules on their own: integer and boolean parsing of ini text, the settings
 * file path, the player values, and reading and writing a SaverSettings through the IniReader and
 * IniWriter interfaces. FakeIni stands in for both interfaces. It stores values in one map keyed
 * "section/key", so a later read sees an earlier write, and it logs each write as "key=value" in
 * call order. Setting failingKey makes any read or write of that key throw, so the tests can check
 * what a read or write that stops partway leaves behind.
 */
#include "SettingsRules.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kritz {
namespace {

// Each text is checked twice. With default true, the expected column must hold. With default
// false, the result is true only for a non-zero integer. For example, "yes" gives true and then
// false, while "1" gives true both times. "0 " has a trailing blank, so it is no integer and takes
// the default, although leading blanks as in "  0" are accepted.
TEST(SettingsRules, BooleanValuesFollowTheIntegerRule)
{
    const struct {
        const char* text;
        bool expected;  // read with the default true
    } cases[] = {
        // Zero, in every spelling the rule accepts.
        {"0", false}, {"00", false}, {"-0", false}, {"$0", false}, {"0x0", false}, {"0X00", false}, {"  0", false},
        {"$00000000000", false},
        // Non-zero integers.
        {"1", true}, {"2", true}, {"-1", true}, {"+7", true}, {"$1", true}, {"0x1", true}, {"$FFFFFFFF", true},
        {"$ffffffff", true}, {"2147483647", true}, {"-2147483648", true},
        // No integer: the default applies.
        {"", true}, {"yes", true}, {"true", true}, {"1a", true}, {"0x", true}, {"$", true}, {"+", true}, {"-", true},
        {"-$1", true}, {"$-1", true}, {"2147483648", true}, {"-2147483649", true}, {"$100000000", true},
        {"99999999999999999999", true}, {"0 ", true}, {"\t0", true}, {" 0x0", true},
    };
    for (const auto& c : cases) {
        // Every non-integer row expects true here, because it simply returns the default.
        EXPECT_EQ(ParseIniBool(c.text, true), c.expected) << '"' << c.text << '"';
        // Integers decide by themselves; only non-integers take the default.
        EXPECT_EQ(ParseIniBool(c.text, false), c.expected && ParseIniInteger(c.text).has_value()) << '"' << c.text << '"';
    }
}

// Both `$` and 0x mark hex. "$FFFFFFFF" reads as -1, so a hex value wraps into the signed 32-bit
// range instead of being refused. Decimal "2147483648" in the boolean cases has no value.
TEST(SettingsRules, IntegerValues)
{
    EXPECT_EQ(ParseIniInteger("$FFFFFFFF"), -1);
    EXPECT_EQ(ParseIniInteger("0x7fffffff"), 2147483647);
    // Written as a subtraction so the expected value is an int, since the literal 2147483648 would
    // not fit one.
    EXPECT_EQ(ParseIniInteger("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(ParseIniInteger("   +42"), 42);
}

// The path is the trimmed directory, a backslash and "Kritz.Ini". A directory that already ends in
// a backslash still gets another one, so "D:\" gives a doubled separator. DirectoryPart keeps
// everything up to and including the last backslash.
TEST(SettingsRules, PathIsTheTrimmedWindowsDirectoryAndTheFileName)
{
    EXPECT_EQ(SettingsPathFor("C:\\WINDOWS"), "C:\\WINDOWS\\Kritz.Ini");
    EXPECT_EQ(SettingsPathFor(" \tC:\\Win Dir \r\n"), "C:\\Win Dir\\Kritz.Ini");
    EXPECT_EQ(SettingsPathFor("D:\\"), "D:\\\\Kritz.Ini");
    EXPECT_EQ(DirectoryPart("C:\\WINDOWS\\Kritz.Ini"), "C:\\WINDOWS\\");
    EXPECT_EQ(DirectoryPart("D:\\\\Kritz.Ini"), "D:\\\\");
}

// An ini file in memory that records every call and can fail on a key.
class FakeIni final : public IniReader, public IniWriter {
public:
    // Returns the stored value for "section/key", or the fallback when it is absent. A read of
    // failingKey throws before the lookup.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        Check(key);
        const auto it = values.find(std::string(section) + "/" + std::string(key));
        return it == values.end() ? std::string(fallback) : it->second;
    }
    // Check runs first, so a failing write is neither logged nor stored. The log leaves out the
    // section, which keeps the expected write lists short.
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        Check(key);
        writes.push_back(std::string(key) + "=" + std::string(value));
        values[std::string(section) + "/" + std::string(key)] = value;
    }

    std::map<std::string, std::string> values;
    std::vector<std::string> writes;
    // Name of the key whose reads and writes throw; a test sets it to a real key.
    std::string failingKey;

private:
    void Check(std::string_view key)
    {
        if (key == failingKey)
            throw std::runtime_error("no access");
    }
};

// An empty file gives each default. "0x0" counts as false through the integer rule.
TEST(SettingsRules, ReadingTakesEachKeyOrItsDefault)
{
    FakeIni ini;
    SaverSettings settings;
    ReadSettings(ini, settings);
    EXPECT_EQ(settings.fileName, "KritzSS.Krz");
    EXPECT_TRUE(settings.averagedDelays);

    ini.values = {{"Screen Saver/FileName", "Mine.Krz"}, {"Screen Saver/Averaged Delays", "0x0"}};
    ReadSettings(ini, settings);
    EXPECT_EQ(settings.fileName, "Mine.Krz");
    EXPECT_FALSE(settings.averagedDelays);

    // A failing read leaves what was read before it.
    ini.values = {{"Screen Saver/FileName", "Other.Krz"}};
    ini.failingKey = "Averaged Delays";
    // The throw on Averaged Delays comes after FileName has already been stored into settings.
    // This shows the fields are assigned in place one by one, FileName first. averagedDelays keeps
    // false from the previous read.
    EXPECT_THROW(ReadSettings(ini, settings), std::runtime_error);
    EXPECT_EQ(settings.fileName, "Other.Krz");
    EXPECT_FALSE(settings.averagedDelays);
}

// The file name is written as given, with its blanks, unless it is empty or all whitespace; in
// that case FileName is skipped. In every case Averaged Delays follows as 1 or 0.
TEST(SettingsRules, WritingSkipsABlankNameAndKeepsBlanksAroundOthers)
{
    const struct {
        const char* text;
        bool averaged;
        std::vector<std::string> writes;
    } cases[] = {
        {"Mine.Krz", true, {"FileName=Mine.Krz", "Averaged Delays=1"}},
        {" My Drawing.Krz ", false, {"FileName= My Drawing.Krz ", "Averaged Delays=0"}},
        {"", false, {"Averaged Delays=0"}},
        {" \t \r\n", true, {"Averaged Delays=1"}},
    };
    for (const auto& c : cases) {
        FakeIni ini;
        WriteSettings(ini, c.text, c.averaged);
        EXPECT_EQ(ini.writes, c.writes) << '"' << c.text << '"';
    }

    FakeIni failing;
    failing.failingKey = "FileName";
    EXPECT_THROW(WriteSettings(failing, "Mine.Krz", true), std::runtime_error);
    // FileName is written first and throws, so the empty log shows that WriteSettings stops at the
    // first failure.
    EXPECT_TRUE(failing.writes.empty());
}

// The same text goes through three parsers with different rules. A speed is a plain decimal from
// 0.01 to 1000, kept as a fraction: "2.5" gives 5/2, and "0" is refused. The pause and hold-end
// values are integers from 0 to 2147483647, and `$` hex and a plus sign are allowed. Blank text
// gives the default: a Speed of 1/1, 0 for hold end, and a present Pause that holds no number.
TEST(SettingsRules, PlayerValuesAreReadWithTheirRangesAndDefaults)
{
    using Pause = std::optional<std::uint32_t>;
    const struct {
        const char* text;
        std::optional<Speed> speed;
        std::optional<Pause> longestPause;
        std::optional<std::uint32_t> holdEnd;
    } cases[] = {
        // Blank text is the default.
        {"", Speed{1, 1}, Pause(), 0u},
        {" \t ", Speed{1, 1}, Pause(), 0u},
        {"0", std::nullopt, Pause(0), 0u},
        {"1", Speed{1, 1}, Pause(1), 1u},
        {" 2.5 ", Speed{5, 2}, std::nullopt, std::nullopt},
        {"0.01", Speed{1, 100}, std::nullopt, std::nullopt},
        {"0.009", std::nullopt, std::nullopt, std::nullopt},
        {"1000", Speed{1000, 1}, Pause(1000), 1000u},
        {"1000.0001", std::nullopt, std::nullopt, std::nullopt},
        {"2147483647", std::nullopt, Pause(2147483647), 2147483647u},
        {"2147483648", std::nullopt, std::nullopt, std::nullopt},
        {"$10", std::nullopt, Pause(16), 16u},
        {"-1", std::nullopt, std::nullopt, std::nullopt},
        {"$FFFFFFFF", std::nullopt, std::nullopt, std::nullopt},
        // Neither a sign, an exponent, a comma, nor a bare point.
        {"+2", std::nullopt, Pause(2), 2u},
        {"1e2", std::nullopt, std::nullopt, std::nullopt},
        {"2,5", std::nullopt, std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSpeedValue(c.text), c.speed) << '"' << c.text << '"';
        EXPECT_EQ(ParseLongestPauseValue(c.text), c.longestPause) << '"' << c.text << '"';
        EXPECT_EQ(ParseHoldEndValue(c.text), c.holdEnd) << '"' << c.text << '"';
    }

    // Formats the fraction as a plain decimal, without trailing zeros or a point: 5/2 gives "2.5",
    // and 1000/1 gives "1000".
    EXPECT_EQ(SpeedText(Speed{5, 2}), "2.5");
    EXPECT_EQ(SpeedText(Speed{1000, 1}), "1000");
    EXPECT_EQ(SpeedText(Speed{1, 100}), "0.01");
    EXPECT_EQ(SpeedText(Speed{1, 3}), "0.333333333333333333") << "no short decimal: 18 places";

    EXPECT_EQ(ParseFolderValue("  D:\\Drawings \r\n"), "D:\\Drawings");
    EXPECT_EQ(ParseFolderValue(""), "");
    EXPECT_EQ(ParseFolderValue(std::string(1023, 'a')), std::string(1023, 'a'));
    // The limit is on the text's length: 1023 characters are kept, and 1024 give no value.
    EXPECT_EQ(ParseFolderValue(std::string(1024, 'a')), std::nullopt);
}

// A file holding only the two older keys reads as those values plus defaults for every other
// field.
TEST(SettingsRules, AnOldFileReadsAsTheOriginalAndUnreadableValuesAsTheDefaults)
{
    FakeIni ini;
    ini.values = {{"Screen Saver/FileName", "Mine.Krz"}, {"Screen Saver/Averaged Delays", "0"}};
    SaverSettings settings;
    ReadSettings(ini, settings);
    SaverSettings original;
    original.fileName = "Mine.Krz";
    original.averagedDelays = false;
    EXPECT_EQ(settings, original);

    ini.values = {{"Screen Saver/Fit To Screen", "yes"}, {"Screen Saver/Folder", std::string(1024, 'a')},
                  {"Screen Saver/Shuffle", "on"},        {"Screen Saver/Speed", "fast"},
                  {"Screen Saver/Longest Pause", "-5"},  {"Screen Saver/Hold End", "1e3"}};
    // Every unreadable value takes its default, not the value read before. FileName and Averaged
    // Delays are missing from this file, so they go back to their defaults too.
    ReadSettings(ini, settings);
    EXPECT_EQ(settings, SaverSettings{});
}

// Every key is written, in a fixed order. Booleans are written as 1 or 0, and the speed is written
// through SpeedText. Reading back must give an equal SaverSettings, including the blanks around
// the file name.
TEST(SettingsRules, EveryKeyIsWrittenAndReadBackAsTheSameValue)
{
    SaverSettings settings;
    settings.fileName = " Mine.Krz ";
    settings.averagedDelays = false;
    settings.fitToScreen = true;
    settings.folder = "D:\\Drawings";
    settings.shuffle = true;
    settings.speed = Speed{5, 2};
    settings.longestPauseMs = 800;
    settings.holdEndMs = 3000;
    FakeIni ini;
    WriteSettings(ini, settings);
    EXPECT_EQ(ini.writes, (std::vector<std::string>{"FileName= Mine.Krz ", "Averaged Delays=0", "Fit To Screen=1",
                                                    "Folder=D:\\Drawings", "Shuffle=1", "Speed=2.5",
                                                    "Longest Pause=800", "Hold End=3000"}));
    SaverSettings read;
    ReadSettings(ini, read);
    EXPECT_EQ(read, settings);

    // The defaults and other speeds come back as they went.
    for (const Speed speed : {Speed{1, 100}, Speed{1, 10}, Speed{99999, 100}, Speed{1000, 1}, Speed{2, 1}}) {
        SaverSettings plain;
        plain.speed = speed;
        FakeIni file;
        WriteSettings(file, plain);
        SaverSettings back;
        // Set before reading so the comparison shows that ReadSettings replaces shuffle with the
        // written value instead of keeping the old one.
        back.shuffle = true;
        ReadSettings(file, back);
        EXPECT_EQ(back, plain) << SpeedText(speed);
    }
}

}
}
