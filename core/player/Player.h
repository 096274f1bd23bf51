// The screen saver's player, apart from any window: what to play (a drawing
// again and again, or a folder of them), where it lies in the frame (fitted
// or at its recorded size), at what pace, and what to say when a drawing
// cannot be played. A front end makes the canvas, presents what it draws and
// steps the player when it asks to be.
#pragma once

#include "FasterClock.h"
#include "Fit.h"
#include "Playlist.h"
#include "PlayerOptions.h"
#include "ReplayEngine.h"
#include "ScreenGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kritz {

// A drawing's records as a front end reads them: those read before a
// failure, and the failure's reason.
struct LoadedDrawing {
    std::vector<DrawRecord> records;
    std::optional<std::string> error;
};
using DrawingLoader = std::function<LoadedDrawing(const std::string& path)>;

// Where the canvas goes in the frame.
struct CanvasLayout {
    CanvasSize size;  // of the canvas
    int left = 0;     // its top-left corner in the frame
    int top = 0;
    int originX = 0;  // where the drawing's (0, 0) lies on the canvas
    int originY = 0;
    std::int32_t recolorSide = RecolorSide;
};

// The player's placement, on the one placement of every front end (Place):
// at the recorded size the canvas is the whole frame and the drawing's
// (0, 0) lies at the screen's top-left corner; fitted, the canvas is the
// drawing's, scaled into the screen and centred there, and the records are
// rescaled in place. `screen` is the part of the frame the drawing is for
// (the primary monitor of a frame over several), in frame coordinates.
CanvasLayout PlaceDrawing(const PlayerOptions& options, std::span<DrawRecord> records, CanvasSize frame,
                          PixelRect screen);

// What keeps a drawing from playing.
struct PlayerNotice {
    std::string text;      // a sentence for the user
    std::string path;      // the drawing's; empty when the folder gives none
    bool unreadable = false;  // reading the drawing failed
    friend bool operator==(const PlayerNotice&, const PlayerNotice&) = default;
};

class Player {
public:
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    virtual ~Player();

    // A new frame, or a new screen in it: the replay is laid out anew and
    // goes on from the record it had reached.
    void Resize(CanvasSize frame, PixelRect screen);
    // Loads, retries and plays what is due; returns the milliseconds until
    // it wants to step again, ReplayEngine::Idle when never. It steps the
    // replay at most once every `stepEveryMs` given at construction.
    std::int64_t Step();

    bool Playing() const { return m_engine != nullptr; }
    const ReplayEngine* Engine() const { return m_engine.get(); }
    const CanvasLayout& Layout() const { return m_layout; }
    // What is shown instead of a drawing; empty while one plays.
    const std::optional<PlayerNotice>& Notice() const { return m_notice; }
    // A notice not taken before (once for each new text), to report once.
    std::optional<PlayerNotice> TakeNewNotice() { return std::exchange(m_newNotice, std::nullopt); }
    // Whether the whole frame changed since the last call: a new canvas, a
    // new layout, a notice in place of the drawing.
    bool TakeRelaid() { return std::exchange(m_relaid, false); }

    // How long a notice stays before the drawing is tried again, or the next.
    static constexpr std::int64_t NoticeMs = 5000;

protected:
    // Starts nothing: a derived player starts once it can make canvases.
    Player(PlayerOptions options, DrawingLoader loader, ReplayClock& clock, std::int64_t stepEveryMs,
           CanvasSize frame, PixelRect screen);
    void Start();
    // The replay goes before the canvas it draws on.
    void Stop() { m_engine.reset(); }

private:
    // A new canvas of the layout, in place of the one before, which is gone
    // first; DropCanvas leaves none.
    virtual ReplayCanvas& MakeCanvas(const CanvasLayout& layout) = 0;
    virtual void DropCanvas() = 0;

    void LoadNext();
    void Show(PlayerNotice notice);
    // Laid out on the frame as it is now, from record `index` of pass `pass`.
    void Lay(std::size_t index, std::uint64_t pass);

    PlayerOptions m_options;
    DrawingLoader m_loader;
    ReplayClock& m_clock;
    FasterClock m_replayClock;
    std::int64_t m_stepEveryMs;
    CanvasSize m_frame;
    PixelRect m_screen;
    std::optional<Playlist> m_playlist;
    std::vector<DrawRecord> m_records;  // as read: each layout fits them anew
    CanvasLayout m_layout;
    std::unique_ptr<ReplayEngine> m_engine;
    std::optional<PlayerNotice> m_notice;
    std::optional<PlayerNotice> m_newNotice;
    std::int64_t m_retryAt = 0;
    std::int64_t m_stepDue = 0;
    bool m_relaid = false;
};

// The player on a front end's canvas type, made by `make` for each layout.
template <class Canvas>
class CanvasPlayer final : public Player {
public:
    using Maker = std::function<std::unique_ptr<Canvas>(const CanvasLayout&)>;

    CanvasPlayer(PlayerOptions options, DrawingLoader loader, ReplayClock& clock, std::int64_t stepEveryMs,
                 CanvasSize frame, PixelRect screen, Maker make)
        : Player(std::move(options), std::move(loader), clock, stepEveryMs, frame, screen)
        , m_make(std::move(make))
    {
        Start();
    }
    ~CanvasPlayer() override { Stop(); }

    // The canvas of the drawing playing; none while a notice shows.
    Canvas* GetCanvas() const { return m_canvas.get(); }

private:
    ReplayCanvas& MakeCanvas(const CanvasLayout& layout) override
    {
        m_canvas.reset();
        m_canvas = m_make(layout);
        return *m_canvas;
    }
    void DropCanvas() override { m_canvas.reset(); }

    Maker m_make;
    std::unique_ptr<Canvas> m_canvas;
};

}
