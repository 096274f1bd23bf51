/*
 * Drives the exports. PlaceFor decides the canvas and its placement, and a FirstPass replays the
 * records onto a raster canvas. The canvas's pixels then go to the writer that Open makes for the
 * format. A file-backed output is committed only after Finish, so a throw before then leaves no
 * output.
 */
#include "Export.h"

#include "FirstPass.h"
#include "RasterCanvas.h"
#include "RecordIo.h"

#include <limits>
#include <memory>
#include <string>

namespace kritz::exports {

Placement PlaceFor(const ExportOptions& options, std::vector<DrawRecord>& records)
{
    const CanvasSize drawing = options.size ? *options.size : DefaultCanvasSize(records);
    return Place(drawing, options.fit, options.format->evenSides, records);
}

void ExportPicture(const ExportOptions& options, std::vector<DrawRecord> records, ConversionFiles& files)
{
    const Placement placement = PlaceFor(options, records);
    const CanvasSize size = placement.canvas;
    render::RasterCanvas canvas(size.width, size.height);
    FirstPass pass(canvas, std::move(records), Pacing{options.averagedDelays, options.maxPauseMs.value_or(NoMaxWait)},
                   placement.recolorSide);
    // A moment takes precedence over a record count; with neither, every record is played.
    if (options.atMs)
        pass.PlayUntil(*options.atMs);
    else
        pass.PlayRecords(options.records ? static_cast<std::size_t>(*options.records)
                                         : std::numeric_limits<std::size_t>::max());
    // A picture is opened as one frame at 1 fps.
    OpenedWriter output = Open(*options.format, options.output, files, placement, 1, 1);
    output.writer->Add({canvas.Pixels(), size.width, size.height, {0, 0, size.width, size.height}, {}});
    output.writer->Finish();
    if (output.file)
        output.file->Commit();
}

ExportTimes ExportTimelapse(const ExportOptions& options, std::vector<DrawRecord> records, ConversionFiles& files,
                            const FrameDone& done)
{
    const auto start = std::chrono::steady_clock::now();
    const Placement placement = PlaceFor(options, records);
    const CanvasSize size = placement.canvas;
    const Pacing pacing{options.averagedDelays, options.maxPauseMs.value_or(DefaultMaxPauseMs)};
    // The finished picture for the start, drawn apart from the replay's.
    std::unique_ptr<render::RasterCanvas> finished;
    // This must run before the records are moved into the replay's pass below.
    if (options.showResultMs > 0) {
        finished = std::make_unique<render::RasterCanvas>(size.width, size.height);
        FirstPass(*finished, records, pacing, placement.recolorSide)
            .PlayRecords(std::numeric_limits<std::size_t>::max());
    }
    render::RasterCanvas canvas(size.width, size.height);
    FirstPass pass(canvas, std::move(records), pacing, placement.recolorSide);

    const std::uint64_t passMs = pass.Duration();
    // Every record's batch waits at least the gap after it unless the waits
    // are cut to nothing: then the replay has no moment to show, and the
    // timelapse would be the finished picture alone.
    if (passMs == 0)
        throw IoError("the replay takes no time with --max-pause 0, so a timelapse would show none of it; "
                      "a --max-pause above 0 gives it time");
    // Without --speed or --duration, a long pass is scaled to DefaultLongestMs: a 90000 ms pass
    // gives Speed{90000, 30000}, three times as fast, while a pass of 30 s or less gets a
    // default-constructed Speed.
    const Speed speed = options.speed        ? *options.speed
                        : options.durationMs ? Speed{passMs, *options.durationMs}
                        : passMs > DefaultLongestMs ? Speed{passMs, DefaultLongestMs}
                                                    : Speed{};
    const TimelapsePlan plan(passMs, options.fps, speed, options.showResultMs, options.holdEndMs);
    // Checked before Open, so a timelapse that is too long creates no output at all.
    if (plan.Frames() > MaxFrames)
        throw IoError("the timelapse would have "
                      + (plan.Frames() == TimelapsePlan::Unbounded ? "over 10^19" : std::to_string(plan.Frames()))
                      + " frames, more than " + std::to_string(MaxFrames)
                      + "; a higher --speed or a shorter --duration makes fewer");

    const render::Box whole{0, 0, size.width, size.height};
    OpenedWriter output = Open(*options.format, options.output, files, placement, options.fps, plan.Frames());
    std::uint64_t added = 0;
    done(added, plan.Frames());
    const auto add = [&](const render::RasterCanvas& from, render::Box changed,
                         std::span<const render::Span> bands) {
        output.writer->Add({from.Pixels(), size.width, size.height, changed, bands});
        done(++added, plan.Frames());
    };
    // The first frame of each part shows a whole new canvas; the others
    // what the replay drew since the frame before.
    std::vector<render::Span> bands;
    const auto addDrawn = [&](bool first) {
        // TakeDirty runs on every frame, the first included, so the next frame's box counts only
        // what was drawn after this one.
        const render::Box changed = canvas.TakeDirty(&bands);
        if (first)
            add(canvas, whole, {});
        else
            add(canvas, changed, bands);
    };
    // Only the first frame of the opening part marks the whole canvas changed; the rest repeat it
    // with an empty box.
    for (std::uint64_t k = 0; k < plan.ShowResultFrames(); ++k)
        add(*finished, k == 0 ? whole : render::Box{}, {});
    for (std::uint64_t k = 0; k < plan.ReplayFrames(); ++k) {
        pass.PlayUntil(plan.MomentMs(k));
        addDrawn(k == 0);
    }
    // Plays the rest of the pass after the last sampled moment, so the hold frames show the
    // finished drawing. The first hold frame's box carries that rest, or is a whole frame when
    // there were no replay frames.
    pass.PlayUntil(UINT64_MAX);
    for (std::uint64_t k = 0; k < plan.HoldEndFrames(); ++k)
        addDrawn(k == 0 && plan.ReplayFrames() == 0);
    output.writer->Finish();
    if (output.file)
        output.file->Commit();

    ExportTimes times;
    times.frames = plan.Frames();
    times.total = std::chrono::steady_clock::now() - start;
    times.encoder = output.writer->EncoderTime();
    return times;
}

}
