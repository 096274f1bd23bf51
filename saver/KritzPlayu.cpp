#include "KritzPlayu.h"

#include "Exceptions.h"
#include "Handles.h"
#include "SaverFiles.h"
#include "settings.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace kritz::saver {

using namespace win;

namespace {

// Presents at most about once per display frame.
constexpr std::int64_t FrameMs = 16;

// A drawing through the layer's file stream: what was read before a failure
// plays, as it always has.
LoadedDrawing LoadDrawing(const std::string& path)
{
    LoadedDrawing loaded;
    try {
        TFileStream file(path, fmOpenRead | fmShareDenyWrite);
        // A name from the settings file can name a device, such as CON,
        // whose reading would never end.
        if (!file.IsDiskFile())
            throw EFOpenError("Cannot open file \"" + path + "\". It is not a file on a disk");
        StreamSource source(file);
        AppendRecords(source, loaded.records);
    } catch (const std::exception& e) {
        loaded.error = e.what();
    }
    return loaded;
}

}

// The performance counter, not the tick count, which on Windows moves in
// steps of the system tick (about 16 ms): a tick woken for a frame could
// find the frame not yet due, and wake again for it.
std::int64_t TfrmMain::SystemClock::NowMs()
{
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency;
}

FormLayout TfrmMain::MainLayout()
{
    FormLayout layout = SaverLayout();
    layout.caption = "The Kritz Orbis Screen Saver";
    layout.windowClass = "TfrmMain";
    return layout;
}

TfrmMain::TfrmMain(TApplication* owner)
    : TScreenSaverForm(owner, MainLayout())
{
    FormCreate();
}

TfrmMain::TfrmMain(Parented parented)
    : TScreenSaverForm(parented, MainLayout())
{
    FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::FormCreate()
{
    FAveragedDelays = DefaultAveragedDelays;
    FFileName = DefaultAnimationFile;
    Timer.OnTimer = [this] { TimerEvent(); };
}

void TfrmMain::FormDestroy()
{
    Timer.SetEnabled(false);
    FPlayer.reset();
}

void TfrmMain::StartSaver()
{
    SaverSettings settings{FFileName, FAveragedDelays};
    try {
        IniSettings ini(SettingsPath());
        ReadSettings(ini, settings);
    } catch (const std::exception&) {
        // The defaults stand for whatever could not be read.
    }
    FFileName = settings.fileName;
    FAveragedDelays = settings.averagedDelays;
    Timer.SetEnabled(false);
    FPlayer.reset();
    // A drawing's own waits keep the original tick; waits cut short can leave
    // none at all, and the replay is then stepped once a frame, a batch each
    // time, instead of on every tick.
    const std::int64_t stepEveryMs = settings.longestPauseMs ? FrameMs : 0;
    FPlayer = std::make_unique<TPlayer>(
        OptionsFor(settings), LoadDrawing, FClock, stepEveryMs, CanvasSize{Width(), Height()},
        PixelRect{FDrawArea.left, FDrawArea.top, FDrawArea.right, FDrawArea.bottom}, [](const CanvasLayout& layout) {
            return std::make_unique<GdiCanvas>(layout.size.width, layout.size.height,
                                               POINT{layout.originX, layout.originY}, POINT{layout.left, layout.top});
        });
    // The first canvas is white, as the window's first paint is.
    FPlayer->TakeRelaid();
    ReportNotice();
    Timer.SetInterval(1);
    Timer.SetEnabled(true);
}

PlayerOptions TfrmMain::OptionsFor(const SaverSettings& settings) const
{
    const std::string directory(DirectoryPart(SettingsPath()));
    PlayerOptions options;
    options.file = directory + std::string(FPreview ? PreviewAnimationFile : FFileName);
    // The preview shows its own drawing, never a folder.
    if (!FPreview && !settings.folder.empty())
        options.folder = (std::filesystem::path(directory) / settings.folder).string();
    options.shuffle = settings.shuffle;
    options.fit = settings.fitToScreen;
    options.averagedDelays = settings.averagedDelays;
    options.speed = settings.speed;
    options.maxPauseMs = settings.longestPauseMs.value_or(NoMaxWait);
    options.holdEndMs = settings.holdEndMs;
    return options;
}

// A drawing that cannot be read is told once in a box, as it always was; a
// folder that gives none, likewise, in the player's words.
void TfrmMain::ReportNotice()
{
    const auto notice = FPlayer->TakeNewNotice();
    if (!notice || (!notice->unreadable && !notice->path.empty()))
        return;
    const std::string text = notice->unreadable ? "Error loading \"" + notice->path + "\"" : notice->text;
    // The box's own message loop would run the timer, and the player, again.
    const bool running = Timer.Enabled();
    Timer.SetEnabled(false);
    Application().MessageBox(text, "Error", MB_OK);
    Timer.SetEnabled(running);
}

// The timer keeps running from tick to tick: nothing in a tick lets another
// one start, and each change of its interval costs a call to the system.
void TfrmMain::TimerEvent()
{
    const std::int64_t wait = FPlayer->Step();
    ReportNotice();
    if (FPlayer->TakeRelaid())
        PresentAll();
    GdiCanvas* canvas = FPlayer->GetCanvas();
    const bool changed = canvas && canvas->Changed();
    const std::int64_t now = FClock.NowMs();
    if (changed && now - FLastPresent >= FrameMs)
        Present();
    if (wait == ReplayEngine::Idle) {
        Timer.SetEnabled(false);
        return;
    }
    // Nothing drawn shows before the next frame: what falls due until then
    // is drawn and shown in one tick at the frame. Behind the timeline, the
    // replay catches up at once.
    const std::int64_t untilFrame = FLastPresent + FrameMs - now;
    std::int64_t next = 0;
    if (wait > 0)
        next = canvas && canvas->Changed() ? untilFrame : std::max(wait, untilFrame);
    Timer.SetInterval(static_cast<UINT>(std::clamp<std::int64_t>(next, 1, 24 * 60 * 60 * 1000)));
}

// Only what changed since the last present is copied to the screen, straight
// away; a clear changes, and so presents, the whole canvas.
void TfrmMain::Present()
{
    FLastPresent = FClock.NowMs();
    const std::optional<RECT> changed = FPlayer->GetCanvas()->TakeChanged();
    if (!changed || !HandleAllocated())
        return;
    const WindowDC dc(Handle());
    FPlayer->GetCanvas()->Present(dc.Get(), *changed);
}

void TfrmMain::PresentAll()
{
    FLastPresent = FClock.NowMs();
    if (GdiCanvas* canvas = FPlayer->GetCanvas())
        canvas->TakeChanged();
    if (!HandleAllocated())
        return;
    const WindowDC dc(Handle());
    PaintFrame(dc.Get(), RECT{0, 0, Width(), Height()});
}

void TfrmMain::PaintFrame(HDC dc, const RECT& area)
{
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    GdiCanvas* canvas = FPlayer ? FPlayer->GetCanvas() : nullptr;
    if (!canvas) {
        FillRect(dc, &area, white);
        return;
    }
    const CanvasLayout& layout = FPlayer->Layout();
    const RECT place{layout.left, layout.top, layout.left + canvas->Width(), layout.top + canvas->Height()};
    // White around the canvas: above it, below it, and on either side.
    const LONG width = Width();
    const LONG height = Height();
    for (const RECT& border : {RECT{0, 0, width, place.top}, RECT{0, place.bottom, width, height},
                               RECT{0, place.top, place.left, place.bottom},
                               RECT{place.right, place.top, width, place.bottom}}) {
        RECT part;
        if (IntersectRect(&part, &area, &border))
            FillRect(dc, &part, white);
    }
    RECT inside;
    if (IntersectRect(&inside, &area, &place))
        canvas->Present(dc, inside);
}

void TfrmMain::Paint(HDC dc, const RECT& area) { PaintFrame(dc, area); }

}
