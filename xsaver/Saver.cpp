/*
 * Runs the player on one X window and sends the server only the parts of the canvas that changed.
 * The constructor reads the window's visual and size, builds a band image and pixel format to
 * match, and makes the player last. Handle only records what events report: exposed areas, a new
 * size, the end, and shared-memory completions, which go to the band image. Step acts on those
 * records: it rebuilds the band when the frame outgrows it, steps the player, repaints exposed
 * areas at once, and sends the canvas's changes at most once every FrameMs. Present converts the
 * canvas into the band image and puts it on the window, one band of rows at a time.
 */
#include "Saver.h"

#include "RecordIo.h"

#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace kritz::xsaver {

namespace {

// Sends what was drawn at most once a display frame: what the engine draws
// in between is only seen then, so it is drawn then too.
constexpr std::int64_t FrameMs = 16;
// Each band of the canvas on its way to the server: a few MiB at most.
int BandRows(CanvasSize frame) { return std::clamp((4 << 20) / (4 * frame.width), 1, frame.height); }

// An empty options.file falls back to defaultFile, and fit is the inverse of actualSize.
PlayerOptions PlayerOptionsFor(const SaverOptions& options, std::string defaultFile)
{
    PlayerOptions player;
    player.file = options.file.empty() ? std::move(defaultFile) : options.file;
    player.folder = options.dir;
    player.shuffle = options.shuffle;
    player.fit = !options.actualSize;
    player.canvas = options.size;
    player.averagedDelays = options.averagedDelays;
    player.speed = options.speed;
    player.maxPauseMs = options.maxPauseMs;
    player.holdEndMs = options.holdEndMs;
    return player;
}

// The player's loader: an IoError becomes the message in the second member, with no records, and
// does not propagate; any other exception does.
LoadedDrawing LoadDrawing(const std::string& path)
{
    try {
        return {LoadRecords(path), std::nullopt};
    } catch (const IoError& e) {
        return {{}, e.what()};
    }
}

}

std::int64_t MonotonicClock::NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Example: 5 s and 250'000'000 ns give 5250.
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

Saver::Saver(Display* display, Window window, bool ownWindow, const SaverOptions& options, std::string defaultFile,
             ReplayClock& clock)
    : m_display(display)
    , m_window(window)
    , m_own(ownWindow)
    , m_options(options)
    , m_deleteWindow(XInternAtom(display, "WM_DELETE_WINDOW", False))
    , m_clock(clock)
{
    // Events first, so that no change of the window falls between its
    // attributes and them.
    XSelectInput(display, window, ExposureMask | StructureNotifyMask | (ownWindow ? KeyPressMask : 0));
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        throw std::runtime_error("there is no window " + std::to_string(window));
    m_visual = attributes.visual;
    m_depth = attributes.depth;
    // Width and height are at least 1, so BandRows never divides by zero and the band image always
    // has a size. For 1920 x 1080, BandRows gives min(4194304 / 7680, 1080) = 546 rows.
    m_frame = {std::max(attributes.width, 1), std::max(attributes.height, 1)};

    m_band = std::make_unique<BandImage>(display, m_visual, m_depth, m_frame.width, BandRows(m_frame));
    const bool hostLsb = std::endian::native == std::endian::little;
    // A format is made only for TrueColor at 32 bits a pixel, with byte swapping when the server's
    // byte order differs from the host's.
    if (m_visual->c_class == TrueColor && m_band->BitsPerPixel() == 32)
        m_format = PixelFormat::For(static_cast<std::uint32_t>(m_visual->red_mask),
                                    static_cast<std::uint32_t>(m_visual->green_mask),
                                    static_cast<std::uint32_t>(m_visual->blue_mask),
                                    m_band->ServerByteOrderIsLsb() != hostLsb);
    if (!m_format)
        throw std::runtime_error("the window's visual (depth " + std::to_string(m_depth) +
                                 ") is not TrueColor of 32 bits a pixel, the only kind kritz draws on");
    m_gc.emplace(display, window);
    // Text uses the foreground, so it stays black; FillWhite switches it to white and back. The
    // white background fills behind XDrawImageString's fps text.
    XSetForeground(display, m_gc->Get(), (*m_format)(clBlack));
    XSetBackground(display, m_gc->Get(), (*m_format)(clWhite));

    // Made last because it needs m_frame and the clock; the factory makes a canvas of the layout's
    // size.
    m_player = std::make_unique<RasterPlayer>(
        PlayerOptionsFor(options, std::move(defaultFile)), LoadDrawing, clock, FrameMs, m_frame, Screen(),
        [](const CanvasLayout& layout) {
            return std::make_unique<render::RasterCanvas>(layout.size.width, layout.size.height);
        });
}

Saver::~Saver() = default;

void Saver::Handle(const XEvent& event)
{
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        // The sum is in 64 bits, so x plus width cannot overflow int.
        m_exposed = m_exposed.United({e.x, e.y, std::int64_t{e.x} + e.width, std::int64_t{e.y} + e.height});
        break;
    }
    case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        const CanvasSize size{std::max(e.width, 1), std::max(e.height, 1)};
        // Only this window counts, and a configure that keeps the size (a move) is ignored. The
        // new size takes effect in Step.
        if (e.window == m_window && size != m_frame) {
            m_frame = size;
            m_frameChanged = true;
        }
        break;
    }
    case DestroyNotify:
        if (event.xdestroywindow.window == m_window)
            m_end = 0;
        break;
    case ClientMessage:
        if (m_own && static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            m_end = 0;
        break;
    case KeyPress: {
        const KeySym key = XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
        if (m_own && (key == XK_q || key == XK_Escape))
            m_end = 0;
        break;
    }
    default:
        // Any event not handled above may be a shared-memory completion; the band image ignores
        // the rest.
        m_band->Completed(event);
        break;
    }
}

std::int64_t Saver::Step()
{
    // The flags come from the error handlers: a gone window ends with 0, and any other refused
    // request ends with 1.
    if (WindowGone(m_window))
        m_end = 0;
    else if (TakeFailedRequest())
        m_end = 1;
    if (m_end)
        return ReplayEngine::Idle;

    if (m_frameChanged) {
        m_frameChanged = false;
        // The band is rebuilt only when it is too narrow or has too few rows, and a larger one is
        // kept. The old band is released before the new one is made, so two never exist at once.
        if (m_band->Width() < m_frame.width || m_band->Rows() < BandRows(m_frame)) {
            m_band.reset();
            m_band = std::make_unique<BandImage>(m_display, m_visual, m_depth, m_frame.width, BandRows(m_frame));
        }
        m_player->Resize(m_frame, Screen());
        // After a resize the whole window is repainted.
        m_exposed = Frame();
    }
    const std::int64_t wait = m_player->Step();
    // The player's wait counts from the end of its step, not from the start of Step.
    const std::int64_t stepped = m_clock.NowMs();
    if (const auto notice = m_player->TakeNewNotice())
        std::fprintf(stderr, "kritz: %s\n", notice->text.c_str());
    if (render::RasterCanvas* canvas = m_player->GetCanvas())
        m_dirty = m_dirty.United(canvas->TakeDirty());
    if (m_player->TakeRelaid()) {
        // A new canvas, or none: all of it is shown with the frame.
        m_dirty = {};
        m_exposed = Frame();
    }

    const std::int64_t now = m_clock.NowMs();
    // Exposed areas are repainted at once, without frame pacing, clipped to the window.
    if (!m_exposed.IsEmpty())
        Repaint(std::exchange(m_exposed, {}).Intersected(Frame()));
    const std::int64_t frameDue = m_lastPresent + FrameMs;
    // Example: last sent at 1000 and now 1010, the changes wait until 1016.
    if (!m_dirty.IsEmpty() && now >= frameDue) {
        Present(std::exchange(m_dirty, {}));
        m_lastPresent = now;
        DrawFps(now);
    }

    // Example: stepped 1000 with wait 40 wakes at 1040; with changes left and last sent at 1010,
    // at 1026 instead. At now 1012 that returns 14, and never less than 0.
    std::int64_t wake = wait == ReplayEngine::Idle ? wait : stepped + wait;
    if (!m_dirty.IsEmpty())
        wake = std::min(wake, m_lastPresent + FrameMs);
    return wake == ReplayEngine::Idle ? wake : std::max<std::int64_t>(wake - now, 0);
}

void Saver::Repaint(render::Box area)
{
    if (area.IsEmpty())
        return;
    const render::RasterCanvas* canvas = m_player->GetCanvas();
    // With no canvas, the area is white with the player's notice, if there is one.
    if (!canvas) {
        FillWhite(area);
        DrawMessage();
        return;
    }
    const std::int64_t left = m_player->Layout().left;
    const std::int64_t top = m_player->Layout().top;
    const std::int64_t right = left + canvas->Width();
    const std::int64_t bottom = top + canvas->Height();
    const std::int64_t width = m_frame.width;
    const std::int64_t height = m_frame.height;
    // White around the canvas: above it, below it, and on either side.
    for (const render::Box& border : {render::Box{0, 0, width, top}, render::Box{0, bottom, width, height},
                                      render::Box{0, top, left, bottom}, render::Box{right, top, width, bottom}})
        FillWhite(area.Intersected(border));
    // The area is shifted into canvas coordinates; Present clips it to the canvas.
    Present({area.left - left, area.top - top, area.right - left, area.bottom - top});
}

void Saver::Present(render::Box box)
{
    const render::RasterCanvas& canvas = *m_player->GetCanvas();
    const CanvasLayout& layout = m_player->Layout();
    box = box.Intersected({0, 0, canvas.Width(), canvas.Height()});
    // Example: rows 0 to 1080 with 546-row bands become two puts, rows 0 to 546 and rows 546 to
    // 1080.
    for (std::int64_t y = box.top; y < box.bottom; y += m_band->Rows()) {
        const render::Box band{box.left, y, box.right, std::min(box.bottom, y + m_band->Rows())};
        // The server may still be reading the previous shared band, so this waits before the rows
        // are overwritten.
        m_band->Writable();
        m_format->Convert(canvas.Pixels(), canvas.Width(), band, m_band->Data(), m_band->BytesPerLine());
        // The image's top-left part goes to the window at the layout's offset plus the band's
        // corner.
        m_band->Put(m_window, m_gc->Get(), static_cast<int>(layout.left + band.left),
                    static_cast<int>(layout.top + band.top), static_cast<int>(band.Width()),
                    static_cast<int>(band.Height()));
    }
}

void Saver::FillWhite(const render::Box& area)
{
    if (area.IsEmpty())
        return;
    XSetForeground(m_display, m_gc->Get(), (*m_format)(clWhite));
    // The foreground is white only for this fill; text drawn later needs black.
    XFillRectangle(m_display, m_window, m_gc->Get(), static_cast<int>(area.left), static_cast<int>(area.top),
                   static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
    XSetForeground(m_display, m_gc->Get(), (*m_format)(clBlack));
}

void Saver::DrawMessage()
{
    const auto& notice = m_player->Notice();
    if (!notice)
        return;
    const std::string text = "kritz: " + notice->text;
    // The notice is drawn at x 16, halfway down the window.
    XDrawString(m_display, m_window, m_gc->Get(), 16, m_frame.height / 2, text.data(), static_cast<int>(text.size()));
}

void Saver::DrawFps(std::int64_t now)
{
    if (!m_options.fps)
        return;
    // Frames are counted per Present, and the text is recomputed once at least 1000 ms have
    // passed. Example: 62 frames in 1000 ms give "62.0 fps". An image string paints its
    // background, so the old text is covered.
    ++m_fpsFrames;
    if (now - m_fpsSince >= 1000) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", 1000.0 * m_fpsFrames / static_cast<double>(now - m_fpsSince));
        m_fpsText = text;
        m_fpsSince = now;
        m_fpsFrames = 0;
    }
    XDrawImageString(m_display, m_window, m_gc->Get(), 8, 16, m_fpsText.data(), static_cast<int>(m_fpsText.size()));
}

}
