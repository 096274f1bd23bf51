// The screen saver on one X window: the core's player on a canvas of the
// renderer, and only what changed sent to the server. The program's loop
// feeds it events and steps it when it asks to be.
#pragma once

#include "Options.h"
#include "PixelFormat.h"
#include "Player.h"
#include "RasterCanvas.h"
#include "XResources.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    using RasterPlayer = CanvasPlayer<render::RasterCanvas>;

    void Repaint(render::Box area);
    // Sends the canvas's pixels in `box` (canvas coordinates).
    void Present(render::Box box);
    void FillWhite(const render::Box& area);
    void DrawMessage();
    void DrawFps(std::int64_t now);
    render::Box Frame() const { return {0, 0, m_frame.width, m_frame.height}; }
    PixelRect Screen() const { return {0, 0, m_frame.width, m_frame.height}; }

    Display* m_display;
    Window m_window;
    bool m_own;
    SaverOptions m_options;
    Atom m_deleteWindow;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    std::optional<PixelFormat> m_format;
    std::optional<Gc> m_gc;
    std::unique_ptr<BandImage> m_band;

    ReplayClock& m_clock;
    CanvasSize m_frame;
    std::unique_ptr<RasterPlayer> m_player;

    bool m_frameChanged = false;
    render::Box m_exposed;  // window coordinates
    render::Box m_dirty;    // canvas coordinates, drawn but not yet sent
    std::int64_t m_lastPresent = 0;
    std::int64_t m_fpsSince = 0;
    int m_fpsFrames = 0;
    std::string m_fpsText;
    std::optional<int> m_end;
};

}
