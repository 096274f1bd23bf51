// The output formats, in one table: adding a format is one row here and one
// writer (a FrameWriter with its opener).
#pragma once

#include "ConversionFiles.h"
#include "Fit.h"
#include "FrameWriter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace kritz::exports {

struct OutputFormat;

// What a writer writes: the row it writes, the destination's name, and,
// for a format of one file, the replacement that takes its place.
struct WriterTarget {
    const OutputFormat& format;
    const std::string& destination;
    Replacement* file;  // null for a folder
    Placement layout;
    std::uint32_t fps = 1;
    std::uint64_t frames = 1;  // how many will come
};

using OpenWriter = std::unique_ptr<FrameWriter> (*)(const WriterTarget& target);

// Where a format's writer lives. Writers that need large libraries go in
// the media module, libkritz-media.so beside the program, loaded only to
// write one: the program's other work then starts without them.
enum class WriterModule { Export, Media };

struct OutputFormat {
    std::string_view extension;  // what the destination ends in; empty for the folder
    std::string_view usage;      // its lines in `krz render --help`, after the extension
    std::string_view noun;       // its name in messages
    bool timelapse = true;       // false: one picture
    bool evenSides = false;      // 4:2:0 video: sides and the canvas's place even
    bool videoEncoder = false;   // frames within FFmpeg's encoders' picture size
    std::uint32_t maxFps = 0;    // the highest frame rate it keeps; 0 for a picture
    WriterModule module = WriterModule::Export;
    OpenWriter open = nullptr;    // its writer, in this library
    const char* entry = nullptr;  // its writer's opener in the media module

    bool IsFolder() const { return extension.empty(); }
};

// Every format, the picture first.
std::span<const OutputFormat> OutputFormats();

// The format of a destination: a folder of frames when the name ends in a
// separator or names an existing folder, else the one of its extension
// (any case). Null when none.
const OutputFormat* FormatOf(const std::string& destination);

// The formats as users name them, "A, B or C", the picture among them or
// not.
std::string FormatNames(bool withPicture);

// The highest frame rate of any format.
std::uint32_t MaxFps();

// A writer, and the replacement file it writes into when it writes one.
struct OpenedWriter {
    std::unique_ptr<Replacement> file;
    std::unique_ptr<FrameWriter> writer;
};

// Opens the format's writer, with a replacement of the destination made by
// `files` when it writes one file; the caller commits it after Finish.
// Throws IoError.
OpenedWriter Open(const OutputFormat& format, const std::string& destination, ConversionFiles& files,
                  const Placement& layout, std::uint32_t fps, std::uint64_t frames);

}
