// A new drawing as it is made: each step of the person becomes the records
// the format defines for it, played at once by the replay engine on the
// canvas the page shows, so that what is seen while drawing is what every
// player draws from the file. Times come from the caller, in ms on any
// monotonic clock, so that tests may drive it.
#pragma once

#include "DrawRecord.h"
#include "Drawing.h"
#include "Fit.h"
#include "RasterCanvas.h"
#include "ReplayEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kritz::web {

// The pen and brush the person chose, recorded only once a step uses them.
struct DrawSettings {
    TColor penColor = clBlack;
    std::int32_t penWidth = 1;
    TPenStyle penStyle = TPenStyle::psSolid;
    TPenMode penMode = TPenMode::pmCopy;
    TColor brushColor = clWhite;
    TBrushStyle brushStyle = TBrushStyle::bsSolid;
};

// The shapes dragged out from one corner to the other.
enum class ShapeKind { line, rectangle, ellipse, roundRect };

class Recorder {
public:
    // A blank drawing of `size`, each side 1 to MaxCanvasSide, at most
    // MaxPixels in all (a larger one loses rows): the canvas, its frame and
    // the canvas an undo replays on must fit the module's memory.
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 24;
    explicit Recorder(CanvasSize size);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Takes up a recording kept earlier: its whole records, and where each
    // of its actions starts (those out of order or range are passed over).
    // The time away is no wait of the drawing: the next step follows at once.
    void Resume(std::span<const std::uint8_t> bytes, std::span<const std::uint32_t> actionStarts);

    void SetSettings(const DrawSettings& settings) { m_settings = settings; }

    // Each of these but StrokeTo is a whole action of its own, undone as one.
    void StartStroke(std::int32_t x, std::int32_t y, std::int64_t ms);
    void StrokeTo(std::int32_t x, std::int32_t y, std::int64_t ms);
    void Shape(ShapeKind kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int64_t ms);
    void Fill(std::int32_t x, std::int32_t y, std::int64_t ms);
    void Recolor(std::int32_t x, std::int32_t y, std::int64_t ms);
    void Clear(std::int64_t ms);

    // Removes the last action's records and redraws to match; false when
    // there is none. Redo puts back the last one undone, until a new action.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !m_actions.empty(); }
    bool CanRedo() const { return !m_undone.empty(); }

    std::span<const std::uint8_t> Bytes() const;
    // Where each action starts, an index of the records.
    std::vector<std::uint32_t> ActionStarts() const;
    CanvasSize Size() const { return m_size; }

    // Bytes R, G, B, A for each pixel, rows top-down, at the canvas's size.
    const std::uint8_t* Frame() const { return reinterpret_cast<const std::uint8_t*>(m_frame.data()); }
    // The box changed since the last call (left, top, right, bottom), empty
    // when nothing was.
    render::Box TakeDirty();

private:
    struct Action {
        std::size_t start = 0;
        // The time accounted before it, unknown for an action resumed.
        std::optional<std::int64_t> accountedBefore;
    };
    struct Undone {
        std::vector<DrawRecord> records;
        std::optional<std::int64_t> accountedBefore;
        std::int64_t accountedAfter = 0;
        std::uint16_t previousDelay = 0;  // what the record before it waited
    };

    void BeginAction(std::int64_t ms);
    // The wait since the last record goes on it, or into pause records.
    void Account(std::int64_t ms);
    void Append(const DrawRecord& record);
    // Records of the pen and brush settings that the next record uses and
    // the engine does not have yet: `brushStyle` the style it must have,
    // none when the brush's style does not matter.
    void Need(bool penColor, bool penWidth, bool brushColor, bool modes, std::optional<TBrushStyle> brushStyle);
    void Replay();
    void Present();
    std::int16_t X(std::int32_t x) const;
    std::int16_t Y(std::int32_t y) const;

    struct NoClock : ReplayClock {
        std::int64_t NowMs() override { return 0; }
    };

    CanvasSize m_size;
    DrawSettings m_settings;
    std::vector<DrawRecord> m_records;
    std::vector<Action> m_actions;
    std::vector<Undone> m_undone;
    // The time up to which the records' waits account, none before the
    // first step and after a resume.
    std::optional<std::int64_t> m_accounted;
    NoClock m_clock;
    std::unique_ptr<render::RasterCanvas> m_canvas;
    std::unique_ptr<ReplayEngine> m_engine;
    std::vector<std::uint32_t> m_frame;
    render::Box m_dirty;
};

}
