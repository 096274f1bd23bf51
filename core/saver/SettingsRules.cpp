/*
 * Implements the settings rules. Small parsers turn a key's text into a value, or into an empty
 * optional when it is invalid. ReadSettings reads each key with a blank fallback and replaces
 * invalid text by the field's default. The writers emit texts that those parsers read back.
 */
#include "SettingsRules.h"
#include "Int128.h"

#include <system_error>

namespace kritz {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accumulates in 64 bits and fails as soon as the value passes 32 bits, so leading zeros are
// allowed; the bits are then reinterpreted, so "$FFFFFFFF" gives -1.
std::optional<std::int32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(d);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Negative integers are refused, so the largest time is 2147483647 ms, and a hexadecimal value
// with its top bit set, such as "$80000000", is refused too.
std::optional<std::uint32_t> ParseIniMilliseconds(std::string_view text)
{
    const auto value = ParseIniInteger(text);
    if (!value || *value < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

}

std::string SettingsPathFor(std::string_view windowsDirectory)
{
    std::string path(TrimControls(windowsDirectory));
    path += '\\';
    path += SettingsFileName;
    return path;
}

std::string_view DirectoryPart(std::string_view path)
{
    // For "C:\Windows\Kritz.Ini" this gives "C:\Windows\"; a path without a backslash gives an
    // empty view.
    const auto slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

std::optional<std::int32_t> ParseIniInteger(std::string_view text)
{
    std::string rewritten;
    // The rewrite comes before the spaces are skipped, so only a "0x" at the very start counts,
    // and "0x" alone is not rewritten.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        rewritten = "$";
        rewritten += text.substr(2);
        text = rewritten;
    }
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '$')
        return ParseHex(text.substr(1));
    return ParseInt32(text);
}

bool ParseIniBool(std::string_view text, bool fallback)
{
    const auto value = ParseIniInteger(text);
    return value ? *value != 0 : fallback;
}

std::optional<Speed> ParseSpeedValue(std::string_view text)
{
    text = TrimControls(text);
    if (text.empty())
        return DefaultSpeed;
    const auto point = text.find('.');
    // With no '.', the first part is the whole text; "1." and ".5" fail, since each side of a
    // point needs a digit, and signs and exponents fail here before ParseSpeed sees them.
    if (!AllDigits(text.substr(0, point)) || (point != std::string_view::npos && !AllDigits(text.substr(point + 1))))
        return std::nullopt;
    const auto speed = ParseSpeed(text);
    if (!speed || *speed < MinSpeed || *speed > MaxSpeed)
        return std::nullopt;
    return speed;
}

// The outer optional is empty for invalid text and the inner one for no limit; blank text returns
// the latter, while "0" gives a limit of zero.
std::optional<std::optional<std::uint32_t>> ParseLongestPauseValue(std::string_view text)
{
    text = TrimControls(text);
    if (text.empty())
        return std::optional<std::uint32_t>();
    const auto ms = ParseIniMilliseconds(text);
    if (!ms)
        return std::nullopt;
    return ms;
}

std::optional<std::uint32_t> ParseHoldEndValue(std::string_view text)
{
    text = TrimControls(text);
    // Blank text means no hold, 0 ms.
    return text.empty() ? 0 : ParseIniMilliseconds(text);
}

std::optional<std::string> ParseFolderValue(std::string_view text)
{
    text = TrimControls(text);
    if (text.size() > MaxFolderLength)
        return std::nullopt;
    return std::string(text);
}

std::string SpeedText(Speed speed)
{
    constexpr int MaxDecimals = 18;
    // The integer part comes first, then at most 18 decimals, stopping early when the remainder
    // reaches zero: 5/2 gives "2", then rest 1 becomes 10, digit 5, rest 0, so "2.5".
    std::string text = std::to_string(speed.num / speed.den);
    // Long division, in 128 bits: the remainder times ten may pass 64 bits.
    Uint128 rest = speed.num % speed.den;
    if (rest != 0)
        text += '.';
    for (int i = 0; i < MaxDecimals && rest != 0; ++i) {
        rest *= 10;
        text += static_cast<char>('0' + static_cast<int>(rest / speed.den));
        rest %= speed.den;
    }
    return text;
}

std::string LongestPauseText(std::optional<std::uint32_t> ms)
{
    return ms ? std::to_string(*ms) : std::string();
}

bool IniReader::ReadBool(std::string_view section, std::string_view key, bool fallback)
{
    return ParseIniBool(ReadString(section, key, ""), fallback);
}

void IniWriter::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void ReadSettings(IniReader& ini, SaverSettings& settings)
{
    settings.fileName = ini.ReadString(SettingsSection, KeyFileName, DefaultAnimationFile);
    settings.averagedDelays = ini.ReadBool(SettingsSection, KeyAveragedDelays, DefaultAveragedDelays);
    // Keys read through `read` get a blank fallback, so a missing key goes through the same rule
    // as a blank value, and value_or supplies the default when the text is invalid.
    const SaverSettings defaults;
    const auto read = [&](std::string_view key) { return ini.ReadString(SettingsSection, key, ""); };
    settings.fitToScreen = ini.ReadBool(SettingsSection, KeyFitToScreen, defaults.fitToScreen);
    settings.folder = ParseFolderValue(read(KeyFolder)).value_or(defaults.folder);
    settings.shuffle = ini.ReadBool(SettingsSection, KeyShuffle, defaults.shuffle);
    settings.speed = ParseSpeedValue(read(KeySpeed)).value_or(defaults.speed);
    settings.longestPauseMs = ParseLongestPauseValue(read(KeyLongestPause)).value_or(defaults.longestPauseMs);
    settings.holdEndMs = ParseHoldEndValue(read(KeyHoldEnd)).value_or(defaults.holdEndMs);
}

void WriteSettings(IniWriter& ini, std::string_view fileNameText, bool averagedDelays)
{
    if (!TrimControls(fileNameText).empty())
        ini.WriteString(SettingsSection, KeyFileName, fileNameText);
    ini.WriteBool(SettingsSection, KeyAveragedDelays, averagedDelays);
}

void WriteSettings(IniWriter& ini, const SaverSettings& settings)
{
    // Shares the two-key writer, so a blank file name is skipped here too.
    WriteSettings(ini, settings.fileName, settings.averagedDelays);
    ini.WriteBool(SettingsSection, KeyFitToScreen, settings.fitToScreen);
    ini.WriteString(SettingsSection, KeyFolder, settings.folder);
    ini.WriteBool(SettingsSection, KeyShuffle, settings.shuffle);
    ini.WriteString(SettingsSection, KeySpeed, SpeedText(settings.speed));
    ini.WriteString(SettingsSection, KeyLongestPause, LongestPauseText(settings.longestPauseMs));
    ini.WriteString(SettingsSection, KeyHoldEnd, std::to_string(settings.holdEndMs));
}

}
