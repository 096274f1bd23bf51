/*
 * Plays the records on the canvas along a timeline read from the clock. Start or StartAt sets when
 * the next step is due. Step then plays records while that moment has passed, adding each record's
 * cut wait, a batch gap after each batch, and, after the last record, a hold before the clear that
 * begins the next pass. PlayRecord dispatches a record by its group and sends every pen or brush
 * change to the canvas before drawing with it.
 */
#include "ReplayEngine.h"

#include <algorithm>
#include <cstdlib>

namespace kritz {

ReplayEngine::ReplayEngine(ReplayCanvas& canvas, ReplayClock& clock)
    : FDrawCanvas(canvas)
    , FClock(clock)
{
    SetDefaults();
}

void ReplayEngine::SetDefaults()
{
    // A black pen in copy mode, solid, width 1; a white solid brush.
    FPen = TPen();
    FBrush = TBrush();
    // The canvas gets the defaults at once, so it draws with them even before any record changes
    // them.
    PenChanged();
    BrushChanged();
}

void ReplayEngine::FreeRecords()
{
    FRecords.clear();
    FRecords.shrink_to_fit();
    FPlayIndex = 0;
    FBatchEnd = 0;
    FClearDue = false;
}

void ReplayEngine::LoadAnimation(ByteSource& source)
{
    AppendRecords(source, FRecords);
}

void ReplayEngine::SetRecords(std::vector<DrawRecord> records)
{
    FreeRecords();
    // FreeRecords runs first, so the play index and batch end left from the old records cannot
    // point into the new ones.
    FRecords = std::move(records);
}

void ReplayEngine::Start()
{
    SetDefaults();
    FPass = 1;
    FPlayIndex = 0;
    FBatchEnd = 0;
    FClearDue = false;
    FEnded = false;
    FDue = FClock.NowMs() + FPacing.Gap();
    FBatchDue = FDue;
}

void ReplayEngine::StartAt(std::size_t index, std::uint64_t pass)
{
    Start();
    if (pass > 1) {
        for (const DrawRecord& record : FRecords)
            PlayRecord(record);
        ClearScreen();
        FPass = pass;
    }
    index = std::min(index, FRecords.size());
    // A batch cut at `index` goes on to its end.
    for (std::size_t lead = 0; lead < index;) {
        const std::size_t end = BatchEnd(FRecords, lead);
        if (end > index)
            FBatchEnd = end;
        lead = end;
    }
    for (; FPlayIndex < index; ++FPlayIndex)
        PlayRecord(FRecords[FPlayIndex]);
    // Every record is drawn, so the pass is at its end: the clear comes after the hold, with no
    // batch gap.
    if (!FRecords.empty() && FPlayIndex == FRecords.size()) {
        FClearDue = true;
        FDue = FClock.NowMs() + FHoldEndMs;
    }
}

std::int64_t ReplayEngine::Step()
{
    if (FRecords.empty() || FEnded)
        return Idle;
    const std::int64_t start = FClock.RealMs();
    std::int64_t now = FClock.NowMs();
    while (FDue <= now) {
        if (FClearDue) {
            if (!FRepeat) {
                FEnded = true;
                return Idle;
            }
            ClearScreen();
            ++FPass;
            FPlayIndex = 0;
            FClearDue = false;
            // The clear counts as a batch of its own, beginning at this moment and followed by one
            // gap.
            FBatchDue = FDue;
            FDue += FPacing.Gap();
            if (FDue == FBatchDue)
                break;
        } else {
            // A zero batch end means this record leads, so its batch's end and starting moment are
            // fixed here.
            if (FBatchEnd == 0) {
                FBatchEnd = BatchEnd(FRecords, FPlayIndex);
                FBatchDue = FDue;
            }
            // Each record's wait is cut on its own: a wait of 500 with maxWaitMs 100 adds 100.
            FDue += FPacing.Cut(PlayRecord(FRecords[FPlayIndex++]));
            if (FPlayIndex >= FBatchEnd) {
                FBatchEnd = 0;
                // After the last record the hold takes the place of the gap, and FDue then marks
                // the clear.
                if (FPlayIndex >= FRecords.size()) {
                    FClearDue = true;
                    FDue += FHoldEndMs;
                } else
                    FDue += FPacing.Gap();
                // Else a timeline cut to nothing would play every pass in one
                // step, over and over, and show none of them built up.
                if (FDue == FBatchDue)
                    break;
            }
        }
        now = FClock.NowMs();
        if (FClock.RealMs() - start >= StepBudgetMs)
            break;
    }
    // FDue - now is negative when the budget stopped the step behind its timeline, so the result
    // is 0 and the caller knows more is due now.
    return std::max<std::int64_t>(FDue - now, 0);
}

std::uint32_t ReplayEngine::PlayRecord(const DrawRecord& r)
{
    switch (r.Group()) {
    case GroupId::grScreen:
        PlayScreen(r);
        break;
    case GroupId::grShape:
        PlayShape(r);
        break;
    case GroupId::grPen:
        PlayPen(r);
        break;
    case GroupId::grPause:
        break;  // the pause is all wait
    }
    // Every group gets its wait here, the pause included; Step applies the cut, not this method.
    return RecordWait(r, FPacing.averagedDelays);
}

void ReplayEngine::PlayScreen(const DrawRecord& r)
{
    if (r.Action() == ActionId::acClear)
        ClearScreen();
}

void ReplayEngine::PlayShape(const DrawRecord& r)
{
    using enum ActionId;
    switch (r.Action()) {
    case acRecolor:
        // Pixels of the brush colour become the pen colour, in a square of FRecolorSide.
        RecolorSquare(r.Point().X, r.Point().Y, FRecolorSide, FPen.Color(), FBrush.Color());
        break;
    case acEllipse: {
        const auto b = r.Box();
        WithThinPen([&] { FDrawCanvas.Ellipse(b.Left, b.Top, b.Right, b.Bottom); });
        break;
    }
    case acFloodFill: {
        const auto p = r.ColorPoint();
        // The fill colour stays as the brush colour afterwards. A point outside the canvas still
        // sets it but fills nothing.
        FBrush.SetColor(p.Color);
        BrushChanged();
        if (FDrawCanvas.Bounds().Contains(p.X, p.Y))
            FDrawCanvas.FloodFill(p.X, p.Y, FDrawCanvas.Pixel(p.X, p.Y));
        break;
    }
    case acLine: {
        const auto l = r.Line();
        // Lines keep the pen's width, unlike the shapes, and leave the pen position at (X2, Y2).
        FDrawCanvas.MoveTo(l.X1, l.Y1);
        FDrawCanvas.LineTo(l.X2, l.Y2);
        break;
    }
    case acRoundRect: {
        // The corner sizes pair the coordinates stored side by side.
        const auto b = r.Box();
        WithThinPen([&] {
            // For Left 10, Top 40, Right 100 and Bottom 90, the corners are 30 wide and 10 high.
            FDrawCanvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, std::abs(std::int32_t{b.Top} - b.Left),
                                  std::abs(std::int32_t{b.Bottom} - b.Right));
        });
        break;
    }
    case acRectangle: {
        const auto b = r.Box();
        WithThinPen([&] { FDrawCanvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom); });
        break;
    }
    default:
        break;
    }
}

void ReplayEngine::PlayPen(const DrawRecord& r)
{
    using enum ActionId;
    switch (r.Action()) {
    case acStrokeStart: {
        const auto p = r.ColorPoint();
        FPen.SetColor(p.Color);
        PenChanged();
        // The stroke starts here, and the acStrokeTo records that follow draw on from this pen
        // position.
        FDrawCanvas.MoveTo(p.X, p.Y);
        FDrawCanvas.LineTo(p.X, p.Y);
        break;
    }
    case acPenWidth:
        FPen.SetWidth(r.PenWidth().Width);
        PenChanged();
        break;
    case acStrokeTo: {
        const auto p = r.ColorPoint();
        FPen.SetColor(p.Color);
        PenChanged();
        FDrawCanvas.LineTo(p.X, p.Y);
        break;
    }
    case acDrawModes:
        SetDrawingModes(r.DrawingModes());
        break;
    case acColors: {
        const auto c = r.Colors();
        FPen.SetColor(c.PenColor);
        FBrush.SetColor(c.BrushColor);
        PenChanged();
        BrushChanged();
        break;
    }
    default:
        break;
    }
}

// Shapes draw their outline at width 1, whatever the pen's width.
template <class Draw>
void ReplayEngine::WithThinPen(const Draw& draw)
{
    // The saved width is never negative, so SetWidth restores it exactly.
    const std::int32_t width = FPen.Width();
    FPen.SetWidth(1);
    PenChanged();
    draw();
    FPen.SetWidth(width);
    PenChanged();
}

// A record with a value outside its enumeration is corrupt: it changes
// nothing, so no such value ever reaches the canvas.
void ReplayEngine::SetDrawingModes(const DrawingModesRecord& modes)
{
    // All three values are checked before any is set, so a record changes all of them or none.
    if (modes.PenMode >= PenModeCount || modes.PenStyle >= PenStyleCount || modes.BrushStyle >= BrushStyleCount)
        return;
    FPen.SetMode(TPenMode{modes.PenMode});
    FPen.SetStyle(TPenStyle{modes.PenStyle});
    FBrush.SetStyle(TBrushStyle{modes.BrushStyle});
    PenChanged();
    BrushChanged();
}

void ReplayEngine::RecolorSquare(std::int32_t x, std::int32_t y, std::int32_t side, TColor newColor, TColor oldColor)
{
    // Wide arithmetic and the canvas's bounds keep the square's corners from
    // overflowing and its work to the pixels that exist.
    const ReplayCanvas::Area area = FDrawCanvas.Bounds();
    // With side 4, before is 1 and after is 2, so the square spans x-1 to x+2. A side of 0 or less
    // leaves right below left, and nothing is recoloured.
    const std::int64_t before = (std::int64_t{side} - 1) / 2;
    const std::int64_t after = std::int64_t{side} - 1 - before;
    const std::int64_t left = std::max<std::int64_t>(std::int64_t{x} - before, area.left);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + after, area.right - 1);
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} - before, area.top);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + after, area.bottom - 1);
    for (std::int64_t px = left; px <= right; ++px) {
        for (std::int64_t py = top; py <= bottom; ++py) {
            const auto cx = static_cast<std::int32_t>(px);
            const auto cy = static_cast<std::int32_t>(py);
            if (FDrawCanvas.Pixel(cx, cy) == oldColor)
                FDrawCanvas.SetPixel(cx, cy, newColor);
        }
    }
}

void ReplayEngine::ClearScreen()
{
    const TBrush kept = FBrush;
    FBrush.SetColor(clWhite);
    // SetColor only turns a clear brush solid, so a hatched style needs this SetStyle too.
    FBrush.SetStyle(TBrushStyle::bsSolid);
    BrushChanged();
    const ReplayCanvas::Area area = FDrawCanvas.Bounds();
    FDrawCanvas.FillRect(area.left, area.top, area.right, area.bottom);
    // Assigning the kept brush back restores its colour and style exactly, untouched by the
    // setters' coupling.
    FBrush = kept;
    BrushChanged();
}

}
