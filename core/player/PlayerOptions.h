// What a screen saver plays and how: the choices that every front end of the
// player offers, each in its own words (command-line options, a settings
// file, attributes of a page).
#pragma once

#include "Batches.h"
#include "Fit.h"
#include "Speed.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kritz {

struct PlayerOptions {
    std::string file;    // the drawing, played again and again
    std::string folder;  // when set: every .Krz file in it, one after another, in place of `file`
    bool shuffle = false;  // a new random order for each round of the folder
    // Scaled to fill the frame, centred on white, the records rescaled so
    // that lines stay sharp; else at the size it was recorded at, top left.
    bool fit = false;
    std::optional<CanvasSize> canvas;  // the drawing's canvas when fitted; the default rule when empty
    bool averagedDelays = false;
    Speed speed;
    std::uint32_t maxPauseMs = NoMaxWait;  // no wait of the drawing lasts longer
    std::uint32_t holdEndMs = 0;           // the finished picture stays this long before the clear

    friend bool operator==(const PlayerOptions&, const PlayerOptions&) = default;
};

}
