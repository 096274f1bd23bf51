// The command line of kritz, the X11 screen saver: the options every screen
// saver hack takes (where to draw), and the replay's, in the same words as
// krz render where they mean the same.
#pragma once

#include "Batches.h"
#include "Fit.h"
#include "Speed.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kritz::xsaver {

enum class Target {
    OwnWindow,  // a window of its own: -window, or no target at all
    Root,       // -root: the window named by XSCREENSAVER_WINDOW, else the root window
    WindowId,   // -window-id ID
};

// The user's list of screen savers to edit instead of playing.
enum class ListEditing { NoEdit, Add, Remove };

struct SaverOptions {
    Target target = Target::OwnWindow;
    std::uint32_t windowId = 0;
    bool fullscreen = false;
    bool fps = false;
    std::string display;  // the X display's name; DISPLAY's when empty
    std::string file;     // the installed sample when empty
    std::string dir;      // a playlist; takes the place of `file`
    bool shuffle = false;
    bool averagedDelays = false;
    Speed speed;
    std::uint32_t maxPauseMs = NoMaxWait;
    std::uint32_t holdEndMs = 5000;
    bool actualSize = false;
    std::optional<CanvasSize> size;  // the drawing's canvas when fitted; the default rule when empty
    bool help = false;
    ListEditing listEditing = ListEditing::NoEdit;

    friend bool operator==(const SaverOptions&, const SaverOptions&) = default;
};

// Every option, with one dash or two, and "--name=VALUE" for those that take
// a value. Empty, with the reason in `why`, on a usage error.
std::optional<SaverOptions> ParseOptions(std::span<const std::string_view> args, std::string& why);

// An X window id as hacks are given it: decimal, or hexadecimal after 0x.
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

struct OptionName {
    std::string_view name;  // without dashes
    bool takesValue;
};
// The options ParseOptions knows, for the check of the settings program's
// description against them.
std::span<const OptionName> Options();

extern const char* const Usage;

}
