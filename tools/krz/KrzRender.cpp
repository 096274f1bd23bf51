#include "KrzRender.h"

#include "Arguments.h"
#include "FirstPass.h"
#include "PlatformFiles.h"
#include "Png.h"
#include "RasterCanvas.h"
#include "RecordIo.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <ostream>
#include <vector>

namespace kritz::krz {

namespace {

// Each side of a canvas at most this, and all of it at most 1 GiB of pixels.
constexpr int MaxSide = 16384;
constexpr std::int64_t MaxPixels = std::int64_t{1} << 28;

std::optional<CanvasSize> ParseSize(std::string_view text)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = ParseInt32(text.substr(0, x));
    const auto height = ParseInt32(text.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1 || *width > MaxSide || *height > MaxSide
        || std::int64_t{*width} * *height > MaxPixels)
        return std::nullopt;
    return CanvasSize{*width, *height};
}

bool IsPng(std::string_view path)
{
    if (path.size() < 4)
        return false;
    std::string extension(path.substr(path.size() - 4));
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png";
}

}

std::optional<RenderOptions> ParseRenderArgs(std::span<const std::string_view> args, std::string& why)
{
    const auto split = SplitArguments(args, {"-o", "--output", "--size", "--at", "--record"}, {"--averaged-delays"}, why);
    if (!split)
        return std::nullopt;
    RenderOptions options;
    options.averagedDelays = !split->flags.empty();
    for (const auto& [name, value] : split->options) {
        if (name == "-o" || name == "--output") {
            options.output = value;
        } else if (name == "--size") {
            options.size = ParseSize(value);
            if (!options.size) {
                why = "--size needs WIDTHxHEIGHT, each 1 to 16384, not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else if (name == "--at") {
            options.atMs = ParseMilliseconds(value);
            if (!options.atMs) {
                why = "--at needs a time such as 12.5s or 800ms, not '" + std::string(value) + "'";
                return std::nullopt;
            }
        } else {
            const auto count = ParseInt32(value);
            if (!count || *count < 0) {
                why = "--record needs a number of records, not '" + std::string(value) + "'";
                return std::nullopt;
            }
            options.records = static_cast<std::uint64_t>(*count);
        }
    }
    const auto& files = split->operands;
    if (files.size() != 1) {
        why = files.empty() ? "render needs a file" : "more than one file given";
        return std::nullopt;
    }
    if (options.output.empty()) {
        why = "render needs -o OUT.png";
        return std::nullopt;
    }
    if (!IsPng(options.output)) {
        why = "unknown output format of '" + options.output + "' (.png)";
        return std::nullopt;
    }
    if (options.atMs && options.records) {
        why = "--at and --record exclude each other";
        return std::nullopt;
    }
    options.input = files[0];
    return options;
}

int Render(const RenderOptions& options, std::ostream& err)
{
    try {
        std::vector<DrawRecord> records = LoadRecords(options.input);
        const CanvasSize size = options.size ? *options.size : DefaultCanvasSize(records);
        render::RasterCanvas canvas(size.width, size.height);
        FirstPass pass(canvas, std::move(records), Pacing{options.averagedDelays});
        if (options.atMs)
            pass.PlayUntil(*options.atMs);
        else
            pass.PlayRecords(options.records ? static_cast<std::size_t>(*options.records)
                                             : std::numeric_limits<std::size_t>::max());
        const std::vector<std::uint8_t> png = EncodePng(size.width, size.height, canvas.Pixels());

        // Written beside the destination and moved into place only whole.
        PlatformFiles files;
        const auto file = files.CreateReplacement(options.output);
        if (file->Write(png) != png.size())
            throw IoError("cannot write '" + options.output + "'");
        file->Commit();
    } catch (const IoError& e) {
        err << "krz: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}
