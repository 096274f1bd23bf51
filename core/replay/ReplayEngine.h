// The replay: an animation's records, played batch by batch on a canvas
// along a timeline. All state lives here; the window only feeds it the time
// and presents what it drew.
#pragma once

#include "Batches.h"
#include "DrawRecord.h"
#include "Drawing.h"
#include "RecordIo.h"
#include "ReplayCanvas.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace kritz {

// Milliseconds on a monotonic clock: the replay's time.
class ReplayClock {
public:
    virtual ~ReplayClock() = default;
    virtual std::int64_t NowMs() = 0;
    // Real milliseconds, on which the engine measures how long a step holds
    // its caller: the replay's own, unless this clock runs at a pace of its
    // own.
    virtual std::int64_t RealMs() { return NowMs(); }
};

class ReplayEngine {
public:
    // Sets the drawing defaults: black pen in copy mode, solid; white solid
    // brush; averaged delays on.
    ReplayEngine(ReplayCanvas& canvas, ReplayClock& clock);
    ReplayEngine(const ReplayEngine&) = delete;
    ReplayEngine& operator=(const ReplayEngine&) = delete;

    void SetAveragedDelays(bool averaged) { FPacing.averagedDelays = averaged; }
    bool AveragedDelays() const { return FPacing.averagedDelays; }
    // Every wait of the timeline cut to at most `ms` (none by default).
    void SetMaxWait(std::uint32_t ms) { FPacing.maxWaitMs = ms; }
    // The finished picture stays `ms` before the clear that starts the next
    // pass; none by default, as in the Windows screen saver.
    void SetHoldEnd(std::uint32_t ms) { FHoldEndMs = ms; }
    // Whether the clear after a held pass starts it again (the default) or
    // ends the replay, the finished picture left on the canvas: a player
    // that moves on to another drawing. Step then returns Idle.
    void SetRepeat(bool repeat) { FRepeat = repeat; }
    // The side of a recolour record's square: RecolorSide for the drawing as
    // recorded; a front end that scales the records sets it scaled alike.
    void SetRecolorSide(std::int32_t side) { FRecolorSide = side; }
    bool Ended() const { return FEnded; }

    void FreeRecords();
    // Appends the source's records; those read before a failure stay.
    void LoadAnimation(ByteSource& source);
    // Takes records already read, without a copy.
    void SetRecords(std::vector<DrawRecord> records);
    const std::vector<DrawRecord>& Records() const { return FRecords; }

    // Starts the first pass, pen and brush at the defaults: the first batch
    // is due one batch gap from now.
    void Start();
    // Starts pass `pass` (1 for the first) at record `index`, the records
    // before it drawn at once and the rest on the timeline, for a canvas that
    // replaces the one the pass was drawing on: the same picture as an
    // engine that played on, since the canvas starts white. Pen and brush
    // start from the defaults in the first pass; a later pass starts with
    // what the whole drawing left them, as the clear between passes keeps
    // them, so that one is drawn first and cleared. A pass started at its
    // end holds again.
    void StartAt(std::size_t index, std::uint64_t pass = 1);
    // Plays what is due, for StepBudgetMs of real time at most, and returns
    // the milliseconds until more is due: 0 when it is already. A batch or
    // clear that takes the timeline no time (its waits all cut to nothing)
    // ends the step all the same, so that a caller that shows each step
    // shows it.
    std::int64_t Step();
    static constexpr std::int64_t Idle = std::numeric_limits<std::int64_t>::max();
    // A step gives its caller's event loop back after this long, even when
    // more is due.
    static constexpr std::int64_t StepBudgetMs = 8;

    std::size_t PlayIndex() const { return FPlayIndex; }
    // The pass under way: 1 for the first, one more after each clear.
    std::uint64_t Pass() const { return FPass; }

    // Draws one record and returns the milliseconds to wait after it, uncut.
    std::uint32_t PlayRecord(const DrawRecord& record);
    // In the square of `side` pixels centred on (x, y), pixels of exactly
    // `oldColor` become `newColor`; an even side puts (x, y) left of and above
    // the square's centre, where a scaled pixel's corner lies.
    void RecolorSquare(std::int32_t x, std::int32_t y, std::int32_t side, TColor newColor, TColor oldColor);
    // Fills the whole canvas white; pen and brush stay as they were.
    void ClearScreen();

    const TPen& Pen() const { return FPen; }
    const TBrush& Brush() const { return FBrush; }

private:
    void SetDefaults();
    void PenChanged() { FDrawCanvas.SetPen(FPen); }
    void BrushChanged() { FDrawCanvas.SetBrush(FBrush); }
    // What a record of each group draws.
    void PlayScreen(const DrawRecord& r);
    void PlayShape(const DrawRecord& r);
    void PlayPen(const DrawRecord& r);
    template <class Draw>
    void WithThinPen(const Draw& draw);
    void SetDrawingModes(const DrawingModesRecord& modes);

    ReplayCanvas& FDrawCanvas;
    ReplayClock& FClock;
    std::vector<DrawRecord> FRecords;
    std::size_t FPlayIndex = 0;
    std::uint64_t FPass = 1;
    Pacing FPacing;
    TPen FPen;
    TBrush FBrush;

    // The timeline: when the next step is due, and where in the pass it is.
    std::int64_t FDue = 0;
    std::size_t FBatchEnd = 0;  // 0: the next record leads a new batch
    std::int64_t FBatchDue = 0;  // when the batch under way began
    bool FClearDue = false;
    std::uint32_t FHoldEndMs = 0;
    bool FRepeat = true;
    bool FEnded = false;
    std::int32_t FRecolorSide = RecolorSide;
};

}
