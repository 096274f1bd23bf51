// The video and GIF writers live in a module of their own,
// libkritz-media.so beside the program, loaded only when a timelapse needs
// one: the program's other work then starts without FFmpeg's many
// libraries. Each writer there exports one opener, named in its format's
// row (Formats.cpp).
#pragma once

#include "Formats.h"
#include "FrameWriter.h"

namespace kritz::exports {

// Returns a new writer, which the caller owns. Throws IoError.
using MediaOpener = FrameWriter* (*)(const WriterTarget& target);

// Defines a writer's opener in the module, under the name its row gives.
#define KRITZ_MEDIA_OPENER(name)                                                                                     \
    extern "C" __attribute__((visibility("default"))) kritz::exports::FrameWriter* name(                             \
        const kritz::exports::WriterTarget& target)

// Loads the module the first time, and finds the opener of that name in
// it. Throws IoError when it cannot.
MediaOpener LoadMediaOpener(const char* entry);

}
