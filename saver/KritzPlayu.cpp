#include "KritzPlayu.h"

#include "Exceptions.h"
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

std::int64_t TfrmMain::SystemClock::NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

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

void TfrmMain::TimerEvent()
{
    Timer.SetEnabled(false);
    const std::int64_t wait = FEngine->Step();
    std::int64_t next = wait;
    if (FDrawCanvas->Changed()) {
        const std::int64_t sincePresent = FClock.NowMs() - FLastPresent;
        if (sincePresent >= FrameMs)
            Present();
        else
            next = std::min(wait, FrameMs - sincePresent);  // shown when the frame is due
    }
    if (next == ReplayEngine::Idle)
        return;
    Timer.SetInterval(static_cast<UINT>(std::clamp<std::int64_t>(next, 1, 24 * 60 * 60 * 1000)));
    Timer.SetEnabled(true);
}

// Only what changed since the last present reaches the screen; a clear
// changes, and so presents, the whole window.
void TfrmMain::Present()
{
    FLastPresent = FClock.NowMs();
    const std::optional<RECT> changed = FDrawCanvas->TakeChanged();
    if (!changed || !HandleAllocated())
        return;
    InvalidateRect(Handle(), &*changed, FALSE);
    UpdateWindow(Handle());
}

void TfrmMain::Paint(HDC dc, const RECT& area) { FDrawCanvas->Present(dc, area); }

}
