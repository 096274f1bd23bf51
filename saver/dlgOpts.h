// TdlgOptions: the screen saver's options dialog. It shows the settings of
// the settings file: the animation's name and averaged delays in two rows,
// and below them the group of how the drawing is played (fitted, a folder,
// shuffled, speed, longest pause, hold). OK writes them all back once every
// value is in range; the dialog explains the area under the pointer in its
// status bar.
#pragma once

#include "Controls.h"
#include "Dialogs.h"
#include "Form.h"
#include "SettingsRules.h"

#include <optional>
#include <string>

namespace kritz::saver {

class TdlgOptions final : public win::TForm {
public:
    explicit TdlgOptions(win::TApplication* owner);
    ~TdlgOptions() override;

    // Fills the controls from the settings file, then shows the dialog
    // modally and returns when it closes. A failed read is reported and the
    // dialog shown anyway.
    void LoadAndShow();
    // Puts the text into the status bar and lets it repaint at once.
    void SetStatusText(const std::string& text);

    static win::FormLayout DialogLayout();

private:
    void DialogCreate();
    void PanelResize();
    void FormKeyPress(char& key);
    void ButtonClick(win::TButton& sender);
    void BrowseClick();
    void FolderControlsFollowTheBox();
    void Show(const SaverSettings& settings);
    // The settings as the controls give them, or empty once a value out of
    // range has been reported and its field focused.
    std::optional<SaverSettings> Entered();

    win::TPanel pnlFileNameMain{*this, {0, 0, 346, 25}};
    win::TPanel pnlAveragedDelaysMain{*this, {0, 25, 346, 25}};
    win::TStatusBar StatusBar{*this, {0, 291, 346, 19}};
    win::TPanel pnlButtonBase{*this, {0, 258, 346, 33}};
    win::TPanel pnlButtons{pnlButtonBase, {184, 0, 162, 33}};
    win::TBitBtn BitBtn1{pnlButtons, {5, 7, 75, 25}};
    win::TBitBtn BitBtn2{pnlButtons, {85, 7, 75, 25}, win::TBitBtnKind::bkCancel};
    win::TPanel pnlDelayToolmsCaption{pnlFileNameMain, {0, 0, 225, 25}, "Kritz Animation File: "};
    win::TPanel pnlAveragedDelaysCaption{pnlAveragedDelaysMain, {0, 0, 225, 25}, "Use averaged delays between strokes: "};
    win::TPanel pnlFileName{pnlFileNameMain, {225, 0, 121, 25}};
    win::TPanel pnlDelayMax{pnlAveragedDelaysMain, {225, 0, 121, 25}};
    win::TEdit edFileName{pnlFileName, {1, 6, 119, 17}, {}};
    win::TCheckBox cbAveragedDelays{pnlDelayMax, {4, 4, 13, 17}};
    win::TGroupBox gbPlay{*this, {6, 56, 334, 196}, "Replay"};
    win::TCheckBox cbFitToScreen{gbPlay, {10, 18, 314, 17}, "&Fit the drawing to the screen"};
    win::TCheckBox cbFolder{gbPlay, {10, 40, 314, 17}, "Play every drawing in a f&older"};
    win::TEdit edFolder{gbPlay, {28, 61, 210, 21}, {}};
    win::TButton btnBrowse{gbPlay, {244, 60, 80, 23}, "&Browse..."};
    win::TCheckBox cbShuffle{gbPlay, {28, 87, 296, 17}, "Sh&uffle"};
    win::TLabel lblSpeed{gbPlay, {10, 113, 140, 21}, "&Speed:", win::TAlignment::taRightJustify};
    win::TEdit edSpeed{gbPlay, {156, 113, 70, 21}, {}};
    win::TLabel lblSpeedUnit{gbPlay, {232, 113, 92, 21}, "times"};
    win::TLabel lblLongestPause{gbPlay, {10, 139, 140, 21}, "Longest &pause:", win::TAlignment::taRightJustify};
    win::TEdit edLongestPause{gbPlay, {156, 139, 70, 21}, {}};
    win::TLabel lblLongestPauseUnit{gbPlay, {232, 139, 92, 21}, "ms"};
    win::TLabel lblHoldEnd{gbPlay, {10, 165, 140, 21}, "&Hold the finished picture:", win::TAlignment::taRightJustify};
    win::TEdit edHoldEnd{gbPlay, {156, 165, 70, 21}, {}};
    win::TLabel lblHoldEndUnit{gbPlay, {232, 165, 92, 21}, "ms"};
    win::TFolderDialog dlgFolder;

    win::UniqueIcon FIcon;
};

}
