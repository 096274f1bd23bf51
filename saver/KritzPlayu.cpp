#include "KritzPlayu.h"

#include "Exceptions.h"
#include "Handles.h"
#include "SaverFiles.h"
#include "settings.h"

#include <algorithm>
#include <optional>

namespace kritz::saver {

using namespace win;

namespace {

// Presents at most about once per display frame.
constexpr std::int64_t FrameMs = 16;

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
    FDrawCanvas = std::make_unique<GdiCanvas>(Width(), Height(), FDrawOrigin);
    FEngine = std::make_unique<ReplayEngine>(*FDrawCanvas, FClock);
    Timer.OnTimer = [this] { TimerEvent(); };
}

void TfrmMain::FormDestroy()
{
    Timer.SetEnabled(false);
    FEngine->FreeRecords();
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
    FEngine->SetAveragedDelays(FAveragedDelays);
    LoadAnimation();
    FEngine->Start();
    Timer.SetInterval(1);
    Timer.SetEnabled(true);
}

void TfrmMain::LoadAnimation()
{
    const std::string path =
        std::string(DirectoryPart(SettingsPath())) + std::string(FPreview ? PreviewAnimationFile : FFileName);
    FEngine->FreeRecords();
    try {
        TFileStream file(path, fmOpenRead | fmShareDenyWrite);
        // A name from the settings file can name a device, such as CON,
        // whose reading would never end.
        if (!file.IsDiskFile())
            throw EFOpenError("Cannot open file \"" + path + "\". It is not a file on a disk");
        StreamSource source(file);
        FEngine->LoadAnimation(source);
    } catch (const std::exception&) {
        Application().MessageBox("Error loading \"" + path + "\"", "Error", MB_OK);
    }
}

// The timer keeps running from tick to tick: nothing in a tick lets another
// one start, and each change of its interval costs a call to the system.
void TfrmMain::TimerEvent()
{
    const std::int64_t wait = FEngine->Step();
    const std::int64_t now = FClock.NowMs();
    if (FDrawCanvas->Changed() && now - FLastPresent >= FrameMs)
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
        next = FDrawCanvas->Changed() ? untilFrame : std::max(wait, untilFrame);
    Timer.SetInterval(static_cast<UINT>(std::clamp<std::int64_t>(next, 1, 24 * 60 * 60 * 1000)));
}

// Only what changed since the last present is copied to the screen, straight
// away; a clear changes, and so presents, the whole window.
void TfrmMain::Present()
{
    FLastPresent = FClock.NowMs();
    const std::optional<RECT> changed = FDrawCanvas->TakeChanged();
    if (!changed || !HandleAllocated())
        return;
    const WindowDC dc(Handle());
    FDrawCanvas->Present(dc.Get(), *changed);
}

void TfrmMain::Paint(HDC dc, const RECT& area) { FDrawCanvas->Present(dc, area); }

}
