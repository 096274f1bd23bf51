/*
 * Turns the screen saver's arguments into SaverOptions. Each argument must start with one or two
 * dashes, and its name is looked up in OptionTable, which says whether it takes a value. A value
 * comes after "=" or as the next argument. Each value is then checked by its option's branch. The
 * first error stops the parse and leaves a message in `why`. Later options overwrite what earlier
 * ones set.
 */
#include "Options.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kritz::xsaver {

namespace {

// takesValue decides both whether a value is read and whether "name=value" is allowed. A name
// listed here without its own branch in ParseOptions falls into the final else and sets help.
constexpr std::array<OptionName, 20> OptionTable = {{
    {"root", false},         {"window", false},       {"window-id", true},  {"fps", false},
    {"display", true},       {"fullscreen", false},   {"file", true},       {"dir", true},
    {"shuffle", false},      {"averaged-delays", false}, {"speed", true},   {"max-pause", true},
    {"hold-end", true},      {"fit", false},          {"actual-size", false}, {"size", true},
    {"help", false},         {"h", false},            {"add-to-xscreensaver", false},
    {"remove-from-xscreensaver", false},
}};

// A hundredth to a thousand times the recorded pace.
constexpr Speed SlowestSpeed{1, 100};
constexpr Speed FastestSpeed{1000, 1};

std::optional<std::uint32_t> ParseTime(std::string_view text)
{
    // ParseMilliseconds gives a 64-bit count, and anything above NoMaxWait is clamped to it rather
    // than wrapping when narrowed.
    const auto ms = ParseMilliseconds(text);
    if (!ms)
        return std::nullopt;
    // Longer than the 32 bits of a wait is as good as no limit.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(*ms, NoMaxWait));
}

}

const char* const Usage =
    "usage: kritz [-root | -window | -window-id ID] [--fullscreen] [-fps] [-display NAME]\n"
    "             [--file PATH | --dir PATH [--shuffle]] [--averaged-delays] [--speed X]\n"
    "             [--max-pause TIME] [--hold-end TIME] [--fit [--size WxH] | --actual-size]\n"
    "       kritz --add-to-xscreensaver | --remove-from-xscreensaver\n"
    "\n"
    "Replays a recorded drawing, stroke by stroke, at the pace it was drawn.\n"
    "  -root             draw on the window in XSCREENSAVER_WINDOW, else the root window\n"
    "  -window           draw in a window of its own (the default)\n"
    "  -window-id ID     draw in the window ID (decimal, or hexadecimal after 0x)\n"
    "  --fullscreen      a window of its own covering the screen\n"
    "  -fps              show the frames shown per second\n"
    "  --file PATH       the drawing (.Krz) to replay; the installed sample by default\n"
    "  --dir PATH        every .Krz drawing of the folder, one after another\n"
    "  --shuffle         the folder's drawings in a random order\n"
    "  --averaged-delays 1 ms after every stroke instead of the recorded delays\n"
    "  --speed X         X times the recorded pace, 0.01 to 1000 (2, 0.5, 2.5x)\n"
    "  --max-pause TIME  every wait cut to at most TIME (800ms, 2s, 1m)\n"
    "  --hold-end TIME   how long the finished picture stays (default 5s)\n"
    "  --fit             the drawing's canvas scaled to fill the window (the default)\n"
    "  --size WxH        the drawing's canvas when fitted; by default as far as it reaches\n"
    "  --actual-size     the drawing at its recorded coordinates from the top-left corner\n"
    "  --add-to-xscreensaver       put kritz in XScreenSaver's list of screen savers\n"
    "                              (~/.xscreensaver, kept as ~/.xscreensaver.bak)\n"
    "  --remove-from-xscreensaver  take it out of that list\n"
    "Options take one dash or two.\n";

// This is the same table ParseOptions searches, so a check against it matches the parser.
std::span<const OptionName> Options() { return OptionTable; }

std::optional<std::uint32_t> ParseWindowId(std::string_view text)
{
    int base = 10;
    // Only a 0x or 0X prefix switches to base 16: "0x1A" and "26" both give 26.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // Rejected: an empty number (including a bare "0x"), trailing characters, values beyond 32
    // bits (from_chars reports them as errors), and 0.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0)
        return std::nullopt;
    return id;
}

std::optional<SaverOptions> ParseOptions(std::span<const std::string_view> args, std::string& why)
{
    SaverOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // There are no positional arguments: bare words, "-" and "--" are all errors.
        if (!arg.starts_with('-') || arg == "-" || arg == "--") {
            why = "unexpected argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
        // One or two dashes are stripped alike, so -speed and --speed are the same option, while
        // "---speed" keeps a dash and is unknown.
        arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto known = std::find_if(OptionTable.begin(), OptionTable.end(),
                                        [&](const OptionName& o) { return o.name == name; });
        // A name that takes no value rejects "=", so "--fps=1" is reported as unknown rather than
        // ignored.
        if (known == OptionTable.end() || (!known->takesValue && equals != std::string_view::npos)) {
            why = "unknown option '" + std::string(args[i]) + "'";
            return std::nullopt;
        }
        std::string_view value;
        if (known->takesValue) {
            if (equals != std::string_view::npos) {
                // After "=", the value is whatever follows, even nothing: "--file=" leaves file
                // empty, which means the installed sample.
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Otherwise the next argument is taken as the value even if it starts with a dash:
                // "--file --fps" sets file to "--fps".
                value = args[++i];
            } else {
                why = "-" + std::string(name) + " needs a value";
                return std::nullopt;
            }
        }
        // Writes the message with the raw value and returns an empty optional, whatever the
        // option.
        const auto bad = [&](const char* what) {
            why = "-" + std::string(name) + " needs " + what + ", not '" + std::string(value) + "'";
            return std::nullopt;
        };
        // Each branch overwrites earlier settings: "-root -window" ends with OwnWindow, and "--fit
        // --actual-size" with actualSize true.
        if (name == "root") {
            options.target = Target::Root;
        } else if (name == "window") {
            options.target = Target::OwnWindow;
        } else if (name == "window-id") {
            const auto id = ParseWindowId(value);
            if (!id)
                return bad("a window id, decimal or 0x hexadecimal");
            options.target = Target::WindowId;
            options.windowId = *id;
        } else if (name == "fps") {
            options.fps = true;
        } else if (name == "display") {
            options.display = value;
        } else if (name == "fullscreen") {
            options.fullscreen = true;
        } else if (name == "file") {
            options.file = value;
        } else if (name == "dir") {
            options.dir = value;
        } else if (name == "shuffle") {
            options.shuffle = true;
        } else if (name == "averaged-delays") {
            options.averagedDelays = true;
        } else if (name == "speed") {
            const auto speed = ParseSpeed(value);
            // The bounds are inclusive, so 0.01 and 1000 pass. Anything outside them fails, as
            // does text ParseSpeed rejects.
            if (!speed || *speed < SlowestSpeed || *speed > FastestSpeed)
                return bad("a speed from 0.01 to 1000");
            options.speed = *speed;
        } else if (name == "max-pause" || name == "hold-end") {
            // Both options share one parser and differ only in the field written.
            const auto ms = ParseTime(value);
            if (!ms)
                return bad("a time such as 2s or 800ms");
            (name == "max-pause" ? options.maxPauseMs : options.holdEndMs) = *ms;
        } else if (name == "fit") {
            options.actualSize = false;
        } else if (name == "actual-size") {
            options.actualSize = true;
        } else if (name == "size") {
            // The size is stored as parsed and checked afterwards; a failure ends the whole parse,
            // so an empty size never reaches the result.
            options.size = ParseCanvasSize(value);
            if (!options.size)
                return bad("WIDTHxHEIGHT, each 1 to 16384");
        } else if (name == "add-to-xscreensaver") {
            options.listEditing = ListEditing::Add;
        } else if (name == "remove-from-xscreensaver") {
            options.listEditing = ListEditing::Remove;
        } else {
            // Reached by "help" and "h", the two table names without a branch above.
            options.help = true;
        }
    }
    // Combinations such as --file with --dir are not rejected here; both fields are kept as given.
    return options;
}

}
