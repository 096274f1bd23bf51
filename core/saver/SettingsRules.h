// The rules of the settings file that do not need Windows: its names and
// defaults, the path rule, and how a Boolean value is read from its text.
#pragma once

#include "Text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kritz {

inline constexpr std::string_view SettingsFileName = "Kritz.Ini";
inline constexpr std::string_view SettingsSection = "Screen Saver";
inline constexpr std::string_view KeyFileName = "FileName";
inline constexpr std::string_view KeyAveragedDelays = "Averaged Delays";
inline constexpr std::string_view DefaultAnimationFile = "KritzSS.Krz";
inline constexpr std::string_view PreviewAnimationFile = "KritzSSx.Krz";
inline constexpr bool DefaultAveragedDelays = true;

// The player's keys, beside the two above. A missing or unreadable value
// gives its default, which is the original behaviour.
inline constexpr std::string_view KeyFitToScreen = "Fit To Screen";
inline constexpr std::string_view KeyFolder = "Folder";
inline constexpr std::string_view KeyShuffle = "Shuffle";
inline constexpr std::string_view KeySpeed = "Speed";
inline constexpr std::string_view KeyLongestPause = "Longest Pause";
inline constexpr std::string_view KeyHoldEnd = "Hold End";
inline constexpr std::size_t MaxFolderLength = 1023;  // what the ini file's reader returns whole
inline constexpr double MinSpeed = 0.01;
inline constexpr double MaxSpeed = 1000;
inline constexpr double DefaultSpeed = 1;

// The settings file's path from the Windows directory's text: trimmed, then
// "\Kritz.Ini" appended, also after a trailing backslash.
std::string SettingsPathFor(std::string_view windowsDirectory);

// The directory part of a path: up to and including its last backslash.
std::string_view DirectoryPart(std::string_view path);

// The integer rule of a Boolean value: leading spaces; then "$" and at most
// 8 significant hexadecimal digits, or an optional sign and decimal digits
// within 32 bits; nothing after. A leading "0x" or "0X" counts as "$" when
// more follows it. Anything else is no integer.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// A Boolean value's text: true when it is a non-zero integer, false when
// zero, `fallback` when it is no integer.
bool ParseIniBool(std::string_view text, bool fallback);

// The values of the player's keys, as read from the file and as typed in the
// options dialog; empty when the text is out of range or no such value.
// Blanks around the text are ignored, and blank text gives the key's default.
//
// Speed: decimal digits with an optional fraction after a '.', whatever the
// locale, no sign and no exponent, from 0.01 to 1000.
std::optional<double> ParseSpeedValue(std::string_view text);
// Longest Pause: a time in ms by the integer rule, 0 or more; no limit
// (an empty optional inside) when blank.
std::optional<std::optional<std::uint32_t>> ParseLongestPauseValue(std::string_view text);
// Hold End: a time in ms by the integer rule, 0 or more.
std::optional<std::uint32_t> ParseHoldEndValue(std::string_view text);
// Folder: the trimmed text, at most 1023 characters; blank for no folder.
std::optional<std::string> ParseFolderValue(std::string_view text);

// The texts written for the values, which the rules above read back as the
// same value: the speed's shortest decimal ("2.5"), a time's digits, and
// blank for no limit.
std::string SpeedText(double speed);
std::string LongestPauseText(std::optional<std::uint32_t> ms);

// Reading and writing keys of an initialization file. Failures are thrown.
class IniReader {
public:
    virtual ~IniReader() = default;
    virtual std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) = 0;
    // A string read with an empty default, by the integer rule.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback);
};

class IniWriter {
public:
    virtual ~IniWriter() = default;
    virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
    // "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);
};

struct SaverSettings {
    std::string fileName{DefaultAnimationFile};
    bool averagedDelays = DefaultAveragedDelays;
    bool fitToScreen = false;
    std::string folder{};  // blank: play `fileName`
    bool shuffle = false;
    double speed = DefaultSpeed;
    std::optional<std::uint32_t> longestPauseMs{};  // empty: no limit
    std::uint32_t holdEndMs = 0;

    friend bool operator==(const SaverSettings&, const SaverSettings&) = default;
};

// Reads "FileName", "Averaged Delays", then the player's keys in the order
// of the fields, into `settings`. When a read throws, the fields read before
// it keep their new values.
void ReadSettings(IniReader& ini, SaverSettings& settings);

// Writes the file name as typed, unless it is empty once trimmed; then,
// always, the averaged-delays flag. Stops at the first write that throws.
void WriteSettings(IniWriter& ini, std::string_view fileNameText, bool averagedDelays);
// Every key: "FileName" and "Averaged Delays" as above, then the player's
// keys in the order of the fields. Stops at the first write that throws.
void WriteSettings(IniWriter& ini, const SaverSettings& settings);

}
