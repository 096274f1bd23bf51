#include "Export.h"

#include "FirstPass.h"
#include "FrameFolder.h"
#include "Interruption.h"
#include "PlatformFiles.h"
#include "Progress.h"
#include "RasterCanvas.h"
#include "RecordIo.h"
#include "Timelapse.h"

#ifndef KRITZ_NO_MEDIA
#include "MediaWriters.h"
#endif

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

namespace kritz::krz {

namespace {

// The writer for the output, and the replacement file it writes into
// when it writes one file.
struct Output {
    std::unique_ptr<Replacement> file;
    std::unique_ptr<FrameWriter> writer;
};

Output Open(const RenderOptions& options, const FrameLayout& layout, std::uint64_t frames)
{
    Output output;
    if (options.kind == OutputKind::Frames) {
        output.writer = std::make_unique<FrameFolder>(options.output, layout);
        return output;
    }
#ifdef KRITZ_NO_MEDIA
    (void)frames;
    throw IoError("this krz writes no videos or GIFs; write the frames to a folder instead (-o FOLDER/)");
#else
    const MediaWriters& media = LoadMediaWriters();
    PlatformFiles files;
    output.file = files.CreateReplacement(options.output);
    if (options.kind == OutputKind::Gif)
        output.writer = media.gif(*output.file, layout, options.fps);
    else
        output.writer = media.video(options.kind == OutputKind::Mp4 ? VideoFormat::Mp4 : VideoFormat::WebM,
                                    *output.file, layout, options.fps, frames);
    return output;
#endif
}

}

Placement Place(const RenderOptions& options, std::vector<DrawRecord>& records)
{
    const bool video = options.kind == OutputKind::Mp4 || options.kind == OutputKind::WebM;
    const CanvasSize drawing = options.size ? *options.size : DefaultCanvasSize(records);
    // 4:2:0 video needs even sides: one more white row or column.
    const auto even = [&](CanvasSize size) {
        if (video)
            size = {size.width + size.width % 2, size.height + size.height % 2};
        return size;
    };
    if (!options.fit)
        return {{even(drawing)}, drawing};
    const CanvasSize frame = even(*options.fit);
    const Fit fit = FitCanvas(drawing, frame);
    FitRecords(records, fit.factor);
    // The chroma of 4:2:0 video starts on even pixels.
    const int align = video ? ~1 : ~0;
    return {{frame, fit.left & align, fit.top & align}, fit.scaled, fit.recolorSide};
}

ExportTimes Export(const RenderOptions& options, std::vector<DrawRecord> records, std::ostream& err)
{
    const auto start = std::chrono::steady_clock::now();
    const Placement placement = Place(options, records);
    const CanvasSize size = placement.canvas;
    const Pacing pacing{options.averagedDelays, options.maxPauseMs.value_or(DefaultMaxPauseMs)};
    // The finished picture for the start, drawn apart from the replay's.
    std::unique_ptr<render::RasterCanvas> finished;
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
    const Speed speed = options.speed        ? *options.speed
                        : options.durationMs ? Speed{passMs, *options.durationMs}
                        : passMs > DefaultLongestMs ? Speed{passMs, DefaultLongestMs}
                                                    : Speed{};
    const TimelapsePlan plan(passMs, options.fps, speed, options.showResultMs, options.holdEndMs);
    if (plan.Frames() > MaxFrames)
        throw IoError("the timelapse would have "
                      + (plan.Frames() == TimelapsePlan::Unbounded ? "over 10^19" : std::to_string(plan.Frames()))
                      + " frames, more than " + std::to_string(MaxFrames)
                      + "; a higher --speed or a shorter --duration makes fewer");

    const render::Box whole{0, 0, size.width, size.height};
    Output output = Open(options, placement.layout, plan.Frames());
    Progress progress(err, !options.quiet && Progress::ErrorIsTerminal(), plan.Frames(), "frames");
    std::uint64_t done = 0;
    const auto add = [&](const render::RasterCanvas& from, render::Box changed,
                         std::span<const render::Span> bands) {
        output.writer->Add({from.Pixels(), size.width, size.height, changed, bands});
        progress.Update(++done);
        if (const int signal = Interruption::Requested())
            throw Interrupted{signal};
    };
    // The first frame of each part shows a whole new canvas; the others
    // what the replay drew since the frame before.
    std::vector<render::Span> bands;
    const auto addDrawn = [&](bool first) {
        const render::Box changed = canvas.TakeDirty(&bands);
        if (first)
            add(canvas, whole, {});
        else
            add(canvas, changed, bands);
    };
    for (std::uint64_t k = 0; k < plan.ShowResultFrames(); ++k)
        add(*finished, k == 0 ? whole : render::Box{}, {});
    for (std::uint64_t k = 0; k < plan.ReplayFrames(); ++k) {
        pass.PlayUntil(plan.MomentMs(k));
        addDrawn(k == 0);
    }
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
