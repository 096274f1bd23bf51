// The screen saver on one X window: the drawing (or a playlist of them)
// replayed on a canvas fitted to the window, and only what changed sent to
// the server. All its state lives here; the program's loop feeds it events
// and steps it when it asks to be.
#pragma once

#include "FasterClock.h"
#include "Options.h"
#include "PixelFormat.h"
#include "Playlist.h"
#include "RasterCanvas.h"
#include "XResources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kritz::xsaver {

// Milliseconds on the system's monotonic clock.
class MonotonicClock final : public ReplayClock {
public:
    std::int64_t NowMs() override;
};

class Saver {
public:
    // Draws on `window`, which is its own (it takes keys and the window
    // manager's close) or another program's, in the time of `clock`. Throws
    // std::runtime_error when the window does not exist or its visual is no
    // 32-bit TrueColor.
    Saver(Display* display, Window window, bool ownWindow, const SaverOptions& options, std::string defaultFile,
          ReplayClock& clock);
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    ~Saver();

    void Handle(const XEvent& event);
    // Plays what is due and shows what changed; returns the milliseconds
    // until it wants to step again, ReplayEngine::Idle when only an event
    // can give it work. It steps the replay at most once a frame, whatever
    // the replay's pace.
    std::int64_t Step();
    // The program's exit status once it should end: the window is gone or
    // closed (0), or the server refused a request (1).
    std::optional<int> Ended() const { return m_end; }

private:
    struct Replay;

    void LoadNext();
    void ShowMessage(std::string text);
    // The replay laid out on the window as it is now, from record `index`
    // of pass `pass`.
    void Lay(std::size_t index, std::uint64_t pass);
    void Repaint(render::Box area);
    // Sends the canvas's pixels in `box` (canvas coordinates).
    void Present(render::Box box);
    void FillWhite(const render::Box& area);
    void DrawMessage();
    void DrawFps(std::int64_t now);
    render::Box Frame() const { return {0, 0, m_frame.width, m_frame.height}; }

    Display* m_display;
    Window m_window;
    bool m_own;
    SaverOptions m_options;
    std::string m_defaultFile;
    Atom m_deleteWindow;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    std::optional<PixelFormat> m_format;
    std::optional<Gc> m_gc;
    std::unique_ptr<BandImage> m_band;

    ReplayClock& m_clock;
    FasterClock m_replayClock;
    std::optional<Playlist> m_playlist;
    std::vector<DrawRecord> m_records;  // as read: each layout fits them anew
    std::unique_ptr<Replay> m_replay;
    std::string m_message;  // shown instead of a replay
    std::int64_t m_retryAt = 0;

    CanvasSize m_frame;
    bool m_frameChanged = false;
    render::Box m_exposed;  // window coordinates
    render::Box m_dirty;    // canvas coordinates, drawn but not yet sent
    std::int64_t m_stepDue = 0;
    std::int64_t m_lastPresent = 0;
    std::int64_t m_fpsSince = 0;
    int m_fpsFrames = 0;
    std::string m_fpsText;
    std::optional<int> m_end;
};

}
