/*
 * Parses the arguments of `krz render` into RenderOptions and carries out the export.
 * ParseRenderArgs reads each option in turn, then checks the whole set: exactly one input file, an
 * output whose extension names a known format, options that exclude each other, options that
 * belong to a picture or a timelapse only, the video encoders' frame limit and the format's own
 * frame rate. Render loads the records, requires that they hold a drawing and refuses an output
 * that is the source or read-only, then exports a picture, or a timelapse whose per-frame callback
 * drives the progress bar and stops the export on a signal.
 */
#include "KrzRender.h"

#include "Arguments.h"
#include "Destination.h"
#include "Interruption.h"
#include "Pairs.h"
#include "PlatformFiles.h"
#include "Progress.h"
#include "RecordIo.h"
#include "Speed.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace kritz::krz {

namespace {

// The help's list of formats, from the table: each name, then its lines.
std::string FormatUsage()
{
    // Each name is padded to a 10-column field, so usage lines continue 12 columns in, under the
    // text after "  " and the name.
    std::string text;
    for (const exports::OutputFormat& format : exports::OutputFormats()) {
        std::string name = format.IsFolder() ? "FOLDER/" : std::string(format.extension);
        // Pads to at least 10 columns with at least one space: ".png" (4) becomes 10 characters,
        // and a 10-character name becomes 11.
        name.resize(std::max<std::size_t>(name.size() + 1, 10), ' ');
        text += "  " + name;
        // A newline in a format's usage continues on a line indented 12 spaces, matching the first
        // line's text.
        for (const char c : format.usage)
            text += c == '\n' ? std::string("\n            ") : std::string(1, c);
        text += '\n';
    }
    return text;
}

// "1 to 120 (a GIF at most 50)": the highest frame rate, and those of the
// formats that keep fewer.
std::string FpsRange()
{
    // Collects only timelapse formats whose limit is below MaxFps, in table order, into one
    // parenthesised list.
    std::string lower;
    for (const exports::OutputFormat& format : exports::OutputFormats()) {
        if (format.timelapse && format.maxFps < exports::MaxFps())
            lower += (lower.empty() ? " (" : ", ") + std::string(format.noun) + " at most "
                     + std::to_string(format.maxFps);
    }
    // With no such format there are no parentheses at all, just "1 to N".
    return "1 to " + std::to_string(exports::MaxFps()) + (lower.empty() ? "" : lower + ")");
}

// The help is assembled once, during static initialisation, from the format table, so each
// format's name, usage and frame-rate limit come from that table rather than from this text.
const std::string Usage = R"(usage: krz render FILE -o OUT [OPTIONS]

Draws FILE's replay, exactly as the screen saver draws it, as a picture or
as a timelapse. The extension of OUT picks the output:
)" + FormatUsage() + R"(The output appears only once complete; an existing file stays as it was
until then, and after any failure or interruption. OUT is never FILE
itself, nor a folder that holds it.
  --force           replaces a read-only OUT too

the canvas:
  --size WxH        the drawing's canvas; by default 640x480, or wider and
                    higher as far as its coordinates reach (at most 8192)
  --fit WxH         the output frame: the canvas scaled to fill it keeping
                    its aspect, centred on white (1080x1920: vertical);
                    lines are drawn at the new size, not stretched
  Sides are 1 to 16384. Videos need even sides: an odd side gets one more
  white row or column; and the encoders take frames up to
  (W+128) x (H+128) < 268435456, such as 16384x8192.

the timeline (TIME: 800ms, 12.5s, 2m, 1h; a bare number is seconds):
  --averaged-delays the averaged timeline instead of the recorded one
  --max-pause TIME  every wait of the replay (a stroke's delay, a pause, the
                    gap after each step) cut to at most TIME; a timelapse
                    cuts them to 2s unless told, a picture does not

a picture:
  --at TIME         the replay at that moment of its first pass
  --record N        the picture after the first N records

a timelapse:
  --fps N           frames per second, )" + FpsRange() + R"(;
                    default 30
  --speed X         X times faster than the drawing was made, 0.000000001
                    to 1000000, such as 2, 0.5 or 2.5x
  --duration TIME   the whole replay in that long instead; by default a
                    replay longer than 30s is sped up to last 30s
  --hold-end TIME   the finished picture stays at the end; default 3s
  --show-result TIME  the finished picture first, as a thumbnail; default 0
  --quiet           no progress bar (shown only on a terminal anyway)
FFmpeg's own messages about a video show when the environment has
KRZ_FFMPEG_LOG set.
Frame k of the replay shows it k / fps * speed seconds after its start.
)"
#ifdef KRITZ_NO_MEDIA
                        + R"(
This krz.exe writes pictures and frame folders; videos and GIFs are made by
krz on Linux.
)"
#endif
    ;

}

// A view onto Usage, a namespace-scope string, so it stays valid for the life of the program.
const std::string_view RenderUsage = Usage;

namespace {

// 24 hours is 86,400,000 ms, which fits in 32 bits, so the narrowing of --max-pause below keeps
// its value.
constexpr std::uint64_t MaxTimeMs = 24ull * 3600 * 1000;
// One hour, 3,600,000 ms, the cap on --hold-end and --show-result.
constexpr std::uint64_t MaxHoldMs = 3600ull * 1000;

// Below 1e-9, even a pass of one millisecond at one frame a second takes
// more frames than a timelapse may have.
constexpr Speed SlowestSpeed{1, 1000000000};
// The upper end of --speed, 1000000, as the help gives it; a parsed speed is compared against both
// bounds.
constexpr Speed FastestSpeed{1000000, 1};

// "--name needs <what>, not '<value>'".
std::string Needs(std::string_view name, std::string_view what, std::string_view value)
{
    // For example, Needs("--fps", "a number", "x") gives "--fps needs a number, not 'x'".
    return std::string(name) + " needs " + std::string(what) + ", not '" + std::string(value) + "'";
}

// The largest frame FFmpeg's encoders take: their picture-size check, with
// its margin of 128 pixels a side, allows 8 bytes a pixel within INT_MAX.
bool VideoFrameFits(CanvasSize frame)
{
    // An odd side is counted as the next even number, as a video pads it by one, and 64-bit
    // arithmetic keeps the product from overflowing. 16384x8192: 8 × 16512 × 8320 = 1,099,038,720,
    // below INT_MAX; 16384x16384: 8 × 16512 × 16512 = 2,181,169,152, refused.
    const auto even = [](int side) { return std::int64_t{side} + side % 2; };
    return 8 * (even(frame.width) + 128) * (even(frame.height) + 128) < std::numeric_limits<std::int32_t>::max();
}

// A time above `most` is refused exactly like unparsable text, so callers report both with one
// message.
std::optional<std::uint64_t> ParseTime(std::string_view value, std::uint64_t most)
{
    const auto ms = ParseMilliseconds(value);
    if (!ms || *ms > most)
        return std::nullopt;
    return ms;
}

}

std::optional<RenderOptions> ParseRenderArgs(std::span<const std::string_view> args, std::string& why)
{
    // The first list names the options that take a value, the second the flags that take none; a
    // failed split ends the parse with `why` as SplitArguments left it.
    const auto split = SplitArguments(args,
                                      {"-o", "--output", "--size", "--fit", "--at", "--record", "--max-pause", "--fps",
                                       "--speed", "--duration", "--hold-end", "--show-result"},
                                      {"--averaged-delays", "--quiet", "--force"}, why);
    if (!split)
        return std::nullopt;
    RenderOptions options;
    // A flag that is neither --quiet nor --force falls to the else branch, which stands for
    // --averaged-delays, the third flag listed.
    for (const std::string_view flag : split->flags) {
        if (flag == "--quiet")
            options.quiet = true;
        else if (flag == "--force")
            options.force = true;
        else
            options.averagedDelays = true;
    }
    // Options only a picture or only a timelapse takes, for the check below.
    std::string_view pictureOnly, timelapseOnly;
    // Each parsed value overwrites the field it sets; pictureOnly and timelapseOnly keep only the
    // name of the last such option, for the error message after the loop.
    for (const auto& [name, value] : split->options) {
        if (name == "-o" || name == "--output") {
            options.output = value;
        } else if (name == "--size" || name == "--fit") {
            // One parser serves --size and --fit; the conditional below picks which optional
            // receives the result.
            const auto size = ParseCanvasSize(value);
            if (!size) {
                why = Needs(name, "WIDTHxHEIGHT, each 1 to 16384", value);
                return std::nullopt;
            }
            (name == "--size" ? options.size : options.fit) = size;
        } else if (name == "--at") {
            pictureOnly = name;
            // Unlike --max-pause and --duration, --at takes any time ParseMilliseconds accepts,
            // with no 24-hour cap.
            options.atMs = ParseMilliseconds(value);
            if (!options.atMs) {
                why = Needs(name, "a time such as 12.5s or 800ms", value);
                return std::nullopt;
            }
        } else if (name == "--record") {
            pictureOnly = name;
            // Parsed as a 32-bit int, so at most 2,147,483,647 records; a negative count is
            // refused before the widening cast.
            const auto count = ParseInt32(value);
            if (!count || *count < 0) {
                why = Needs(name, "a number of records", value);
                return std::nullopt;
            }
            options.records = static_cast<std::uint64_t>(*count);
        } else if (name == "--max-pause") {
            const auto ms = ParseTime(value, MaxTimeMs);
            if (!ms) {
                why = Needs(name, "a time of at most 24h, such as 2s", value);
                return std::nullopt;
            }
            // MaxTimeMs fits in 32 bits, so this cast keeps the value.
            options.maxPauseMs = static_cast<std::uint32_t>(*ms);
        } else if (name == "--fps") {
            timelapseOnly = name;
            const auto fps = ParseInt32(value);
            // The cast to unsigned comes only after *fps < 1 has been ruled out, so a negative
            // value cannot wrap into range.
            if (!fps || *fps < 1 || static_cast<std::uint32_t>(*fps) > exports::MaxFps()) {
                why = Needs(name, "a number of frames per second from 1 to " + std::to_string(exports::MaxFps()),
                            value);
                return std::nullopt;
            }
            options.fps = static_cast<std::uint32_t>(*fps);
        } else if (name == "--speed") {
            timelapseOnly = name;
            options.speed = ParseSpeed(value);
            // Both an unparsable speed and one outside [SlowestSpeed, FastestSpeed] give the same
            // message.
            if (!options.speed || *options.speed < SlowestSpeed || *options.speed > FastestSpeed) {
                why = Needs(name, "a factor from 0.000000001 to 1000000, such as 2 or 0.5", value);
                return std::nullopt;
            }
        } else if (name == "--duration") {
            timelapseOnly = name;
            options.durationMs = ParseTime(value, MaxTimeMs);
            // Zero is refused as well as anything over 24 hours.
            if (!options.durationMs || *options.durationMs == 0) {
                why = Needs(name, "a time above 0 and at most 24h, such as 30s", value);
                return std::nullopt;
            }
        } else {
            // The remaining value options are --hold-end and --show-result, both capped at one
            // hour.
            timelapseOnly = name;
            const auto ms = ParseTime(value, MaxHoldMs);
            if (!ms) {
                why = Needs(name, "a time of at most 1h, such as 3s", value);
                return std::nullopt;
            }
            (name == "--hold-end" ? options.holdEndMs : options.showResultMs) = *ms;
        }
    }
    // Operands are the arguments that are neither options nor flags; exactly one must remain.
    const auto& files = split->operands;
    if (files.size() != 1) {
        why = files.empty() ? "render needs a file" : "more than one file given";
        return std::nullopt;
    }
    if (options.output.empty()) {
        why = "render needs -o OUT (" + exports::FormatNames(true) + ")";
        return std::nullopt;
    }
    // The format is looked up only after the whole loop, because -o may come after the options
    // whose fitness depends on the format.
    options.format = exports::FormatOf(options.output);
    if (!options.format) {
        why = "unknown output format of '" + options.output + "' (" + exports::FormatNames(true) + ")";
        return std::nullopt;
    }
    if (options.atMs && options.records) {
        why = "--at and --record exclude each other";
        return std::nullopt;
    }
    if (options.speed && options.durationMs) {
        why = "--speed and --duration exclude each other";
        return std::nullopt;
    }
    // For example, "--at 5s" with an .mp4 output gives "--at is for a .png picture, not a
    // timelapse".
    if (options.IsTimelapse() && !pictureOnly.empty()) {
        why = std::string(pictureOnly) + " is for a .png picture, not a timelapse";
        return std::nullopt;
    }
    if (!options.IsTimelapse() && !timelapseOnly.empty()) {
        why = std::string(timelapseOnly) + " is for a timelapse (" + exports::FormatNames(false) + "), not "
              + std::string(options.format->noun);
        return std::nullopt;
    }
    // --fit is checked in preference to --size, as it sets the frame actually encoded; with
    // neither given nothing is checked here, and formats without a video encoder skip the limit.
    if (const auto frame = options.fit ? options.fit : options.size;
        frame && options.format->videoEncoder && !VideoFrameFits(*frame)) {
        why = "a video frame of " + std::to_string(frame->width) + "x" + std::to_string(frame->height)
              + " is larger than the video encoders take, (WIDTH+128) x (HEIGHT+128) below 268435456, such as "
                "16384x8192; a .gif or FOLDER/ takes it";
        return std::nullopt;
    }
    // A format may play fewer frames per second than MaxFps allows, so the rate is checked again
    // against that format's own limit.
    if (options.IsTimelapse() && options.fps > options.format->maxFps) {
        why = std::string(options.format->noun) + " plays at most " + std::to_string(options.format->maxFps)
              + " frames per second, not " + std::to_string(options.fps);
        return std::nullopt;
    }
    // The input is stored only once every check has passed.
    options.input = files[0];
    return options;
}

namespace {

// A drawing as recorded holds records of known kinds alone. A few unknown
// ones may come from a newer recorder and are passed over, as the screen
// saver does; from a quarter on, the file is more likely damaged or no
// drawing at all, and its picture more noise than drawing.
constexpr std::size_t UnknownShareWarned = 4;  // one record in this many

// Throws IoError when no record is one the replay acts on, in the screen
// saver's words; warns on `err` when many are of no known kind.
void CheckDrawing(const std::string& path, std::span<const DrawRecord> records, std::ostream& err)
{
    // An empty file has no drawing record either, so it throws here; this also keeps the division
    // in the warning below from seeing zero.
    if (std::none_of(records.begin(), records.end(), IsDrawingRecord))
        throw IoError("'" + path + "' holds no drawing");
    const auto unknown = static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [](const DrawRecord& r) { return FindPair(r) == nullptr; }));
    // Warns from a quarter on: 25 unknown of 100 gives 100 ≥ 100 and "25%", while 24 of 100 gives
    // 96 < 100 and no warning.
    if (unknown * UnknownShareWarned >= records.size())
        err << "krz: warning: " << unknown * 100 / records.size() << "% of the records of '" << path << "' ("
            << unknown << " of " << records.size() << ") are of no known kind; it may be damaged or no drawing\n";
}

// Thrown between two frames when a signal asks the export to stop.
struct Interrupted {
    // The signal number travels out of the progress callback and out of the export with the
    // exception.
    int signal;
};

}

int Render(const RenderOptions& options, std::ostream& err)
{
    // Kept outside the try block so that EndFor runs only after the block's locals, the progress
    // bar and the Interruption guard, have been destroyed.
    int signal = 0;
    try {
        // Every check comes before anything is written: a missing drawing, an output that is the
        // source, or a read-only output throws IoError first.
        std::vector<DrawRecord> records = LoadRecords(options.input);
        CheckDrawing(options.input, records, err);
        RefuseTheSource(options.input, options.output, options.format->IsFolder());
        RefuseReadOnly(options.output, options.force);
        PlatformFiles files;
        if (!options.IsTimelapse()) {
            const Interruption interruption(Interruption::Mode::End);
            exports::ExportPicture(options, std::move(records), files);
            return 0;
        }
        const Interruption interruption(Interruption::Mode::Stop);
        // Created on the first callback, since only then is the total number of frames known.
        std::optional<Progress> progress;
        exports::ExportTimelapse(options, std::move(records), files, [&](std::uint64_t done, std::uint64_t total) {
            if (!progress)
                progress.emplace(err, !options.quiet && Progress::ErrorIsTerminal(), total, "frames");
            // A first call with done 0 only sets up the bar; Update draws from the first finished
            // frame on.
            if (done > 0)
                progress->Update(done);
            // Polled on every callback, so a requested stop unwinds out of ExportTimelapse between
            // frames.
            if (const int requested = Interruption::Requested())
                throw Interrupted{requested};
        });
    } catch (const IoError& e) {
        // Reading and writing failures end with the message and exit status 1.
        err << "krz: " << e.what() << '\n';
        return 1;
    } catch (const Interrupted& interrupted) {
        signal = interrupted.signal;
    }
    if (signal != 0)
        Interruption::EndFor(signal);
    return 0;
}

}
