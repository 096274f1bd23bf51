// TfrmMain: the screen saver's replay window. It reads the settings and lets
// the core's player draw on an off-screen canvas, stepping it from a timer so
// that every wait leaves the message loop free.
#pragma once

#include "GdiCanvas.h"
#include "Player.h"
#include "SettingsRules.h"
#include "Timer.h"
#include "frmSaver.h"

#include <memory>
#include <string>

namespace kritz::saver {

class TfrmMain final : public TScreenSaverForm {
public:
    explicit TfrmMain(win::TApplication* owner);
    explicit TfrmMain(Parented parented);
    ~TfrmMain() override;

    // Reads the settings, loads the animation and starts the replay.
    void StartSaver() override;

    static win::FormLayout MainLayout();

    // The replay, for those who watch it (tests and benchmarks): none before
    // the start, nor while no drawing can be played.
    const ReplayEngine* Engine() const { return FPlayer ? FPlayer->Engine() : nullptr; }

protected:
    // The off-screen picture covers the whole window: nothing to erase.
    void EraseBackground(HDC) override {}
    void Paint(HDC dc, const RECT& area) override;

private:
    class SystemClock final : public ReplayClock {
    public:
        std::int64_t NowMs() override;
    };

    using TPlayer = CanvasPlayer<GdiCanvas>;

    void FormCreate();
    void FormDestroy();
    PlayerOptions OptionsFor(const SaverSettings& settings) const;
    void TimerEvent();
    void ReportNotice();
    void Present();
    // The whole client area anew: the canvas where it lies, white around it.
    void PresentAll();
    void PaintFrame(HDC dc, const RECT& area);

    win::TTimer Timer;
    SystemClock FClock;
    std::unique_ptr<TPlayer> FPlayer;
    bool FAveragedDelays = true;
    std::string FFileName;
    std::int64_t FLastPresent = 0;
};

}
