// kritz's command line, and its description for the settings program
// checked against it: every argument the description can pass is one the
// program takes, and every option a user may set is described.
#include "Options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kritz::xsaver {
namespace {

// Copies the arguments into string views for ParseOptions. The views borrow from args, which stays
// alive until this returns. When asked, the parser's reason is handed back.
std::optional<SaverOptions> Parse(std::vector<std::string> args, std::string* why = nullptr)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::string reason;
    auto options = ParseOptions(views, reason);
    if (why)
        *why = reason;
    return options;
}

// Each case must parse and then satisfy its predicate. Options take one or two dashes, and a later
// target overrides an earlier one. Hex window ids parse, so 0x2a gives 42. Speeds become
// fractions: "2.5" is Speed{5, 2} and "0.01" is {1, 100}. A pause too long to hold becomes
// NoMaxWait, and --fit undoes --actual-size.
TEST(Options, HackConventionsAndReplayOptions)
{
    const struct {
        std::vector<std::string> args;
        std::function<bool(const SaverOptions&)> holds;
    } cases[] = {
        {{}, [](auto& o) { return o.target == Target::OwnWindow && !o.actualSize && o.holdEndMs == 5000; }},
        {{"-root"}, [](auto& o) { return o.target == Target::Root; }},
        {{"--add-to-xscreensaver"}, [](auto& o) { return o.listEditing == ListEditing::Add; }},
        {{"-remove-from-xscreensaver"}, [](auto& o) { return o.listEditing == ListEditing::Remove; }},
        {{"--root", "-window"}, [](auto& o) { return o.target == Target::OwnWindow; }},
        {{"-window-id", "0x2a"}, [](auto& o) { return o.target == Target::WindowId && o.windowId == 42; }},
        {{"--window-id=4194311"}, [](auto& o) { return o.windowId == 4194311; }},
        {{"-fps", "--fullscreen"}, [](auto& o) { return o.fps && o.fullscreen; }},
        {{"--file", "a b.Krz"}, [](auto& o) { return o.file == "a b.Krz"; }},
        {{"-dir=/d", "-shuffle"}, [](auto& o) { return o.dir == "/d" && o.shuffle; }},
        {{"--speed", "2.5", "--averaged-delays"}, [](auto& o) { return o.speed == Speed{5, 2} && o.averagedDelays; }},
        {{"--speed=2.5x"}, [](auto& o) { return o.speed == Speed{5, 2}; }},
        {{"--speed", "0.01"}, [](auto& o) { return o.speed == Speed{1, 100}; }},
        {{"--speed", "1e3"}, [](auto& o) { return o.speed == Speed{1000, 1}; }},
        {{"--max-pause", "800ms", "--hold-end", "0"}, [](auto& o) { return o.maxPauseMs == 800 && o.holdEndMs == 0; }},
        {{"--max-pause", "2000h"}, [](auto& o) { return o.maxPauseMs == NoMaxWait; }},
        {{"--actual-size", "--size", "320x200"},
         [](auto& o) { return o.actualSize && o.size == CanvasSize{320, 200}; }},
        {{"--actual-size", "--fit"}, [](auto& o) { return !o.actualSize; }},
        {{"-h"}, [](auto& o) { return o.help; }},
    };
    // ASSERT stops at the first argument list that fails to parse and prints the parser's reason.
    // EXPECT only reports a predicate that does not hold.
    for (const auto& c : cases) {
        std::string why;
        const auto options = Parse(c.args, &why);
        ASSERT_TRUE(options) << why;
        EXPECT_TRUE(c.holds(*options)) << testing::PrintToString(c.args);
    }
}

TEST(Options, UsageErrors)
{
    // These lists must be rejected. They cover unknown options, a bare file name, a missing value,
    // a value on a flag, and window id 0. They also cover trailing or missing digits and
    // 4294967296, one past 32 bits. Speeds outside 0.01 to 1000 fail, as does an uppercase X
    // suffix.
    const std::vector<std::string> cases[] = {
        {"--frobnicate"},       {"drawing.Krz"},       {"--file"},           {"-root=1"},
        {"-window-id", "0"},    {"-window-id", "12x"}, {"-window-id", "0x"}, {"-window-id", "4294967296"},
        {"--speed", "0"},       {"--speed", "1001"},   {"--speed", "fast"},  {"--speed", "1e4"},
        {"--speed", "1000.5"},  {"--speed", "0.0099x"}, {"--speed", "2X"},
        {"--hold-end", "-1s"},  {"--max-pause", "soon"}, {"--size", "0x5"},  {"--size", "640"},
    };
    for (const auto& args : cases) {
        std::string why;
        EXPECT_FALSE(Parse(args, &why)) << testing::PrintToString(args);
        // A rejection must also say why.
        EXPECT_FALSE(why.empty());
    }
}

// The description's settings: each argument it passes, with a value where
// it takes one: a slider's ends and default, or a word for text and files.
struct Setting {
    // Tag name of the element, such as "number" or "command".
    std::string element;
    // Command-line text, with any placeholder already filled in.
    std::string argument;
};

std::vector<Setting> SettingsOf(const std::string& xml)
{
    std::vector<Setting> settings;
    // A scan that suffices for the description's plain elements: each tag's
    // name, then its name="value" attributes.
    for (std::size_t open = xml.find('<'), close = 0; open != std::string::npos; open = xml.find('<', close)) {
        close = xml.find('>', open);
        // An unclosed tag ends the scan.
        if (close == std::string::npos)
            break;
        const std::string tag = xml.substr(open + 1, close - open - 1);
        std::map<std::string, std::string> attributes;
        // Each =" marks an attribute. Its name runs back to the nearest whitespace, and its value
        // runs to the next quote. If no whitespace precedes it, npos + 1 wraps to 0.
        for (std::size_t equals = tag.find("=\""), end = 0; equals != std::string::npos;
             equals = tag.find("=\"", end + 1)) {
            const std::size_t start = tag.find_last_of(" \t\n", equals) + 1;
            end = tag.find('"', equals + 2);
            if (end == std::string::npos)
                break;
            attributes[tag.substr(start, equals - start)] = tag.substr(equals + 2, end - equals - 2);
        }
        // Cut at '/' as well, so a self-closing tag keeps a clean name. Closing tags yield an
        // empty name and no attributes.
        const std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
        // A toggle's set and unset arguments are each checked as a setting of their own.
        for (const char* set : {"arg-set", "arg-unset"}) {
            if (attributes.contains(set))
                settings.push_back({name, attributes[set]});
        }
        if (!attributes.contains("arg"))
            continue;
        const std::string arg = attributes["arg"];
        // A '%' in the argument marks where the value goes.
        const std::size_t percent = arg.find('%');
        if (percent == std::string::npos) {
            settings.push_back({name, arg});
            continue;
        }
        // A slider's default is no argument, so only its ends are passed.
        const std::vector<std::string> values = name == "number"
            ? std::vector<std::string>{attributes["low"], attributes["high"]}
            : std::vector<std::string>{attributes["id"] == "size" ? "320x240" : "somewhere/x.Krz"};
        // Only the first '%' is replaced. For example, arg "--speed %" with low "0.01" and high
        // "1000" yields "--speed 0.01" and "--speed 1000".
        for (const std::string& value : values)
            settings.push_back({name, std::string(arg).replace(percent, 1, value)});
    }
    return settings;
}

TEST(Description, PassesOnlyWhatTheProgramTakesAndDescribesEveryOption)
{
    std::ifstream file(KRITZ_XML);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing or unreadable file leaves xml empty and stops the test here.
    ASSERT_FALSE(xml.empty()) << KRITZ_XML;
    const std::vector<Setting> settings = SettingsOf(xml);

    std::set<std::string> described;
    for (const Setting& s : settings) {
        std::vector<std::string> args;
        // The argument is split on whitespace, so a filled-in file path becomes a separate word.
        std::istringstream words(s.argument);
        for (std::string word; words >> word;)
            args.push_back(word);
        std::string why;
        const auto options = Parse(args, &why);
        ASSERT_TRUE(options) << s.argument << ": " << why;
        // A command element says where to draw; every other setting changes
        // something of the replay.
        if (s.element != "command") {
            // Compared against a default-built SaverOptions, so any setting that leaves every
            // field at its default fails here.
            EXPECT_NE(*options, SaverOptions{}) << s.argument << " changes nothing";
        }
        // Leading dashes are stripped, so "--speed" is recorded as "speed" and matches the option
        // names.
        std::string name = args.front().substr(args.front().find_first_not_of('-'));
        described.insert(name);
    }
    // Where to draw is the daemon's business, fitting is the default, and the
    // list's editing is no setting of the saver.
    const std::set<std::string> notSettings = {"window", "window-id", "display", "fullscreen", "fit", "help", "h",
                                              "add-to-xscreensaver", "remove-from-xscreensaver"};
    // EXPECT_NE on two booleans demands exactly one. Every option is either described or listed as
    // no setting, never both and never neither.
    for (const OptionName& option : Options()) {
        const std::string name(option.name);
        EXPECT_NE(described.contains(name), notSettings.contains(name)) << name;
    }
}

}
}
