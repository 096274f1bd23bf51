/*
 * Turns each drawing step into records: a step begins an action, turns the time since the last
 * step into delays or pause records, and adds settings records only where the engine's pen or
 * brush differs from m_settings. It then appends the step's own record. Every appended record is
 * played on the engine at once, and Present copies the changed pixels into an opaque RGBA frame.
 * Undo and Redo move an action's records between m_records and a stack of undone actions, then
 * rebuild the canvas by replaying every record. The engine's pen and brush, m_records and
 * m_accounted are the shared state each step reads and changes.
 */
#include "Recorder.h"

#include "Pairs.h"
#include "RecordIo.h"

#include <algorithm>
#include <limits>

namespace kritz::web {

namespace {

// The longest wait a record's 16-bit delay holds (65535 ms); longer waits become pause records of
// at most MaxPause each.
constexpr std::int64_t MaxDelay = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t MaxPause = std::numeric_limits<std::uint32_t>::max();

// Records of unknown kind take no delay.
bool UsesDelay(const DrawRecord& r)
{
    const PairInfo* pair = FindPair(r);
    return pair && pair->usesDelay;
}

DrawRecord ColorPoint(GroupId group, ActionId action, TColor color, std::int16_t x, std::int16_t y)
{
    DrawRecord r(group, action);
    r.Set(ColorPointLayout{color, x, y});
    return r;
}

// A clear brush is white, as the engine keeps it.
TColor BrushColorOf(const DrawSettings& s)
{
    return s.brushStyle == TBrushStyle::bsClear ? clWhite : s.brushColor;
}

}

// Each side is clamped first, then rows are cut so that width * height stays within MaxPixels;
// where the clamp leaves 4096 columns, at most 16777216 / 4096 = 4096 rows remain.
Recorder::Recorder(CanvasSize size)
    : m_size{std::clamp(size.width, 1, MaxCanvasSide), std::clamp(size.height, 1, MaxCanvasSide)}
{
    m_size.height = static_cast<int>(std::min<std::int64_t>(m_size.height, MaxPixels / m_size.width));
    // Builds the canvas, the engine and a white frame for the empty drawing.
    Replay();
}

// Trailing bytes that are no whole record are dropped. A start is kept only if it is 0 when none
// is kept yet, or later than the last kept one, and below the record count. With 6 records, starts
// 0, 3, 2 and 7 keep 0 and 3.
void Recorder::Resume(std::span<const std::uint8_t> bytes, std::span<const std::uint32_t> actionStarts)
{
    std::vector<DrawRecord> records;
    MemorySource source(bytes);
    AppendRecords(source, records);
    m_records = std::move(records);
    m_actions.clear();
    m_undone.clear();
    for (const std::uint32_t start : actionStarts) {
        const bool ordered = m_actions.empty() ? start == 0 : start > m_actions.back().start;
        if (ordered && start < m_records.size())
            m_actions.push_back({start, std::nullopt});
    }
    // Records before any known action are one action, so that undo reaches all.
    if (!m_records.empty() && (m_actions.empty() || m_actions.front().start != 0))
        m_actions.insert(m_actions.begin(), Action{0, std::nullopt});
    // With no accounted time, the next step adds no wait for the time away.
    m_accounted.reset();
    Replay();
}

// A new action ends redo. The action starts before Account runs, so pause records it appends
// belong to the action and an undo removes them.
void Recorder::BeginAction(std::int64_t ms)
{
    m_undone.clear();
    // The wait before the action is part of it: pause records it needs go
    // when it goes.
    m_actions.push_back({m_records.size(), m_accounted});
    Account(ms);
}

// The first step, or any step while there are no records, only sets the time. A clock that goes
// back gives no wait and never moves m_accounted back. A wait that fits goes on the last record's
// delay when its kind takes one; otherwise pause records are added, e.g. 70000 ms becomes one
// pause record of 70000.
void Recorder::Account(std::int64_t ms)
{
    if (!m_accounted || m_records.empty()) {
        m_accounted = ms;
        return;
    }
    const std::int64_t wait = std::max<std::int64_t>(ms - *m_accounted, 0);
    m_accounted = std::max(ms, *m_accounted);
    if (wait == 0)
        return;
    DrawRecord& last = m_records.back();
    if (UsesDelay(last) && wait <= MaxDelay) {
        last.SetDelay(static_cast<std::uint16_t>(wait));
        return;
    }
    for (std::int64_t left = wait; left > 0; left -= MaxPause) {
        DrawRecord pause(GroupId::grPause, ActionId::acPause);
        pause.Set(PauseRecord{static_cast<std::uint32_t>(std::min(left, MaxPause))});
        Append(pause);
    }
}

// Playing each record as it is kept keeps the engine's pen and brush equal to what the file sets,
// which Need compares against.
void Recorder::Append(const DrawRecord& record)
{
    m_records.push_back(record);
    m_engine->PlayRecord(record);
}

// One colours record carries the pen and brush colours together, so it is written when either one
// that is needed differs. A clear brush is compared and written as white. The modes record carries
// the pen mode, the pen style and the requested brush style, or m_settings' style when none is
// requested; a brush style counts as differing only when one is requested.
void Recorder::Need(bool penColor, bool penWidth, bool brushColor, bool modes, std::optional<TBrushStyle> brushStyle)
{
    const DrawSettings& s = m_settings;
    const TColor brush = BrushColorOf(s);
    if ((penColor && m_engine->Pen().Color() != s.penColor) || (brushColor && m_engine->Brush().Color() != brush)) {
        DrawRecord colors(GroupId::grPen, ActionId::acColors);
        colors.Set(ColorsRecord{s.penColor, brush});
        Append(colors);
    }
    if (penWidth && m_engine->Pen().Width() != s.penWidth) {
        DrawRecord width(GroupId::grPen, ActionId::acPenWidth);
        width.Set(PenWidthRecord{s.penWidth});
        Append(width);
    }
    // After the colours: a colour makes a clear brush solid again.
    const bool differ = m_engine->Pen().Mode() != s.penMode || m_engine->Pen().Style() != s.penStyle
                        || (brushStyle && m_engine->Brush().Style() != *brushStyle);
    if (modes && differ) {
        DrawRecord record(GroupId::grPen, ActionId::acDrawModes);
        record.Set(DrawingModesRecord{static_cast<std::uint8_t>(s.penMode), static_cast<std::uint8_t>(s.penStyle),
                                      static_cast<std::uint8_t>(brushStyle.value_or(s.brushStyle))});
        Append(record);
    }
}

// Clamps to the canvas, e.g. -5 gives 0 and width + 3 gives width - 1; Y does the same with the
// height.
std::int16_t Recorder::X(std::int32_t x) const { return static_cast<std::int16_t>(std::clamp(x, 0, m_size.width - 1)); }
std::int16_t Recorder::Y(std::int32_t y) const { return static_cast<std::int16_t>(std::clamp(y, 0, m_size.height - 1)); }

// The point record carries the pen colour itself, so only the width and modes may need records.
void Recorder::StartStroke(std::int32_t x, std::int32_t y, std::int64_t ms)
{
    BeginAction(ms);
    Need(false, true, false, true, std::nullopt);
    Append(ColorPoint(GroupId::grPen, ActionId::acStrokeStart, m_settings.penColor, X(x), Y(y)));
    Present();
}

// Ignored before any action exists; otherwise its records join the current action rather than
// starting one.
void Recorder::StrokeTo(std::int32_t x, std::int32_t y, std::int64_t ms)
{
    if (m_actions.empty())
        return;
    Account(ms);
    Append(ColorPoint(GroupId::grPen, ActionId::acStrokeTo, m_settings.penColor, X(x), Y(y)));
    Present();
}

// A line needs the pen's colour, width and modes; the other shapes need both colours and the
// chosen brush style. The box is normalised, so a drag from (50, 40) to (10, 20) gives top 20,
// left 10, bottom 40, right 50.
void Recorder::Shape(ShapeKind kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::int64_t ms)
{
    BeginAction(ms);
    if (kind == ShapeKind::line) {
        Need(true, true, false, true, std::nullopt);
        DrawRecord line(GroupId::grShape, ActionId::acLine);
        line.Set(LineLayout{X(x1), Y(y1), X(x2), Y(y2)});
        Append(line);
    } else {
        // Shapes draw their outline at width 1: the pen's width does not matter.
        Need(true, false, true, true, m_settings.brushStyle);
        const ActionId action = kind == ShapeKind::rectangle ? ActionId::acRectangle
                                : kind == ShapeKind::ellipse ? ActionId::acEllipse
                                                             : ActionId::acRoundRect;
        DrawRecord shape(GroupId::grShape, action);
        shape.Set(BoxLayout{std::min(Y(y1), Y(y2)), std::min(X(x1), X(x2)), std::max(Y(y1), Y(y2)),
                            std::max(X(x1), X(x2))});
        Append(shape);
    }
    Present();
}

// The fill colour travels in the fill record, so no colours record is needed; only the brush
// style, forced solid when clear, may need a modes record.
void Recorder::Fill(std::int32_t x, std::int32_t y, std::int64_t ms)
{
    BeginAction(ms);
    // The fill's colour makes a clear brush solid: a fill is never clear.
    const bool clear = m_settings.brushStyle == TBrushStyle::bsClear;
    Need(false, false, false, true, clear ? TBrushStyle::bsSolid : m_settings.brushStyle);
    Append(ColorPoint(GroupId::grShape, ActionId::acFloodFill, m_settings.brushColor, X(x), Y(y)));
    Present();
}

// Needs both colours but no modes record.
void Recorder::Recolor(std::int32_t x, std::int32_t y, std::int64_t ms)
{
    BeginAction(ms);
    Need(true, false, true, false, std::nullopt);
    DrawRecord recolor(GroupId::grShape, ActionId::acRecolor);
    recolor.Set(PointLayout{X(x), Y(y)});
    Append(recolor);
    Present();
}

// Uses no pen or brush, so no settings records are needed.
void Recorder::Clear(std::int64_t ms)
{
    BeginAction(ms);
    Append(DrawRecord(GroupId::grScreen, ActionId::acClear));
    Present();
}

// Removes everything from the action's start, including its pause records and settings records.
// The times before and after it and the delay of the record now last are kept for Redo.
// m_accounted goes back, so the next step's wait counts from before the undone action.
bool Recorder::Undo()
{
    if (m_actions.empty())
        return false;
    const Action action = m_actions.back();
    m_actions.pop_back();
    Undone undone;
    undone.records.assign(m_records.begin() + static_cast<std::ptrdiff_t>(action.start), m_records.end());
    undone.accountedBefore = action.accountedBefore;
    undone.accountedAfter = m_accounted.value_or(0);
    m_records.resize(action.start);
    // The record now last waits for whatever comes next, as it did.
    if (!m_records.empty()) {
        undone.previousDelay = m_records.back().Delay();
        m_records.back().SetDelay(0);
    }
    m_accounted = action.accountedBefore;
    m_undone.push_back(std::move(undone));
    Replay();
    return true;
}

// Undo cut the records at the action's start, so the current size is where it started again;
// restoring the previous delay and m_accounted puts the timing back as it was.
bool Recorder::Redo()
{
    if (m_undone.empty())
        return false;
    Undone undone = std::move(m_undone.back());
    m_undone.pop_back();
    if (!m_records.empty())
        m_records.back().SetDelay(undone.previousDelay);
    m_actions.push_back({m_records.size(), undone.accountedBefore});
    m_records.insert(m_records.end(), undone.records.begin(), undone.records.end());
    m_accounted = undone.accountedAfter;
    Replay();
    return true;
}

// Exposes the records' own storage as the file, which depends on each DrawRecord being exactly
// DrawRecord::Size bytes; the span is valid only until the records change.
std::span<const std::uint8_t> Recorder::Bytes() const
{
    return {reinterpret_cast<const std::uint8_t*>(m_records.data()), m_records.size() * DrawRecord::Size};
}

// Narrowed to 32 bits, the form Resume takes back.
std::vector<std::uint32_t> Recorder::ActionStarts() const
{
    std::vector<std::uint32_t> starts;
    for (const Action& a : m_actions)
        starts.push_back(static_cast<std::uint32_t>(a.start));
    return starts;
}

// NoClock always reads 0, so the engine does not wait between records. The canvas's dirty box is
// dropped because the whole frame is rebuilt and marked dirty here.
void Recorder::Replay()
{
    m_canvas = std::make_unique<render::RasterCanvas>(m_size.width, m_size.height);
    m_engine = std::make_unique<ReplayEngine>(*m_canvas, m_clock);
    for (const DrawRecord& r : m_records)
        m_engine->PlayRecord(r);
    m_frame.assign(static_cast<std::size_t>(m_size.width) * m_size.height, 0xFFFFFFFF);
    m_canvas->TakeDirty();
    m_dirty = {0, 0, m_size.width, m_size.height};
    const auto pixels = m_canvas->Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        m_frame[i] = pixels[i] | 0xFF000000u;
}

// Only the canvas's dirty box is copied; it is merged into m_dirty until the page takes it.
void Recorder::Present()
{
    const render::Box box = m_canvas->TakeDirty();
    if (box.IsEmpty())
        return;
    const auto pixels = m_canvas->Pixels();
    for (auto y = box.top; y < box.bottom; ++y)
        for (auto x = box.left; x < box.right; ++x)
            m_frame[y * m_size.width + x] = pixels[y * m_size.width + x] | 0xFF000000u;
    m_dirty = m_dirty.IsEmpty() ? box
                                : render::Box{std::min(m_dirty.left, box.left), std::min(m_dirty.top, box.top),
                                              std::max(m_dirty.right, box.right), std::max(m_dirty.bottom, box.bottom)};
}

// Returns the merged box and starts a new, empty one.
render::Box Recorder::TakeDirty()
{
    const render::Box box = m_dirty;
    m_dirty = {};
    return box;
}

}
