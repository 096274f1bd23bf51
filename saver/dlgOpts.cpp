/*
 * Builds the saver's options dialog and moves settings between its controls and the settings file.
 * The constructor lays out the rows, buttons and status bar, wires each control's events to the
 * dialog's methods, and ends by showing default settings. LoadAndShow then reads the ini file,
 * shows what it read and runs the dialog modally. OK passes the controls through Entered, which
 * checks each text field and stops at the first bad one, and then writes the result with
 * WriteSettings. Cancel and Escape leave the file as it was, and hovering over a control puts its
 * hint in the status bar.
 */
#include "dlgOpts.h"

#include "Application.h"
#include "Glyphs.h"
#include "SaverFiles.h"
#include "settings.h"

#include <filesystem>
#include <string>

namespace kritz::saver {

using namespace win;

namespace {

// These are the status bar's hints, one per group of controls. The mouse-move handlers keep only
// the pointers, which is sound because string literals last for the whole program.
constexpr const char* FileNameHint = "Enter the name of the *.Krz file to replay";
constexpr const char* AverageDelayHint = "Replay animations without regard to actual time between strokes";
constexpr const char* OKHint = "Click here to accept your changes";
constexpr const char* CancelHint = "Click here to leave things the way they are";
constexpr const char* FitToScreenHint = "Scale the drawing to fill the screen, centred on white";
constexpr const char* FolderHint = "Play every *.Krz file of this folder instead of the file above";
constexpr const char* BrowseHint = "Choose the folder of drawings";
constexpr const char* ShuffleHint = "Play the folder's drawings in a new random order each round";
constexpr const char* SpeedHint = "Replay this many times as fast as recorded, from 0.01 to 1000";
constexpr const char* LongestPauseHint = "No wait of the drawing lasts longer than this; leave it empty for no limit";
constexpr const char* HoldEndHint = "How long the finished picture stays before the screen clears";

// ButtonClick tells the two buttons apart only by tag; any tag but TagOK closes the dialog without
// saving.
constexpr int TagOK = 1;
constexpr int TagCancel = 2;

// A row: its caption on the left, 225 wide; its value in a lowered frame
// taking the rest.
void SetUpRow(TPanel& row, TPanel& caption, TPanel& value)
{
    row.SetAlign(TAlign::alTop);
    caption.SetAlignment(TAlignment::taRightJustify);
    caption.SetAlign(TAlign::alLeft);
    // The lowered inner bevel draws the frame around the value.
    value.SetBevelInner(TBevelCut::bvLowered);
    value.SetAlign(TAlign::alClient);
}

}

FormLayout TdlgOptions::DialogLayout()
{
    FormLayout layout;
    layout.caption = "Kritz Screen Saver Options";
    // This is a sizeable tool window; when its panels are resized, PanelResize keeps the file-name
    // edit as wide as its frame.
    layout.borderStyle = TBorderStyle::bsSizeToolWin;
    layout.borderIcons = biSystemMenu;
    layout.clientWidth = 346;
    layout.clientHeight = 310;
    layout.position = TPosition::poScreenCenter;
    layout.taskbarButton = true;  // the program's one window, reachable from the taskbar
    layout.windowClass = "TdlgOptions";
    return layout;
}

TdlgOptions::TdlgOptions(TApplication* owner)
    : TForm(owner, DialogLayout())
    , FIcon(MakeDrawingIcon())
{
    // The same FIcon serves as the window's big and small icons, and the destructor takes both
    // away again.
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon.Get()));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FIcon.Get()));

    // The file-name row and the averaged-delays row share one arrangement of caption and framed
    // value.
    SetUpRow(pnlFileNameMain, pnlDelayToolmsCaption, pnlFileName);
    SetUpRow(pnlAveragedDelaysMain, pnlAveragedDelaysCaption, pnlDelayMax);
    // The play group box comes before the button panel in the tab order.
    gbPlay.SetTabOrder(2);
    pnlButtonBase.SetAlign(TAlign::alBottom);
    pnlButtonBase.SetTabOrder(3);
    pnlButtons.SetAlign(TAlign::alRight);
    StatusBar.SetSimplePanel(true);

    edFileName.SetAutoSize(false);
    edFileName.SetBorderStyle(TBorderStyle::bsNone);
    edFileName.SetParentColor(true);
    edFileName.SetMaxLength(0);
    // It starts ticked, and Show sets it from the settings before the dialog is seen.
    cbAveragedDelays.SetChecked(true);
    edFolder.SetMaxLength(static_cast<int>(MaxFolderLength));
    // Each label's accelerator moves the focus to its edit.
    lblSpeed.SetFocusControl(&edSpeed);
    lblLongestPause.SetFocusControl(&edLongestPause);
    lblHoldEnd.SetFocusControl(&edHoldEnd);

    BitBtn1.SetTag(TagOK);
    BitBtn1.SetText("OK");
    BitBtn1.SetGlyph(TGlyph::Check);
    BitBtn1.SetDefault(true);
    BitBtn2.SetTag(TagCancel);

    // Makes a mouse-move handler that ignores the button state and position and only sets the
    // status text.
    const auto hint = [this](const char* text) {
        return [this, text](unsigned, int, int) { SetStatusText(text); };
    };
    // The file-name row's panels and its edit share one hint, so the hint stays while the mouse
    // moves from one to another.
    for (TWinControl* c : {static_cast<TWinControl*>(&pnlFileNameMain), static_cast<TWinControl*>(&pnlDelayToolmsCaption),
                           static_cast<TWinControl*>(&pnlFileName), static_cast<TWinControl*>(&edFileName)})
        c->OnMouseMove = hint(FileNameHint);
    for (TPanel* c : {&pnlAveragedDelaysMain, &pnlAveragedDelaysCaption, &pnlDelayMax})
        c->OnMouseMove = hint(AverageDelayHint);
    // hintFor gives every listed control the same handler for its text.
    const auto hintFor = [&](std::initializer_list<TWinControl*> controls, const char* text) {
        for (TWinControl* c : controls)
            c->OnMouseMove = hint(text);
    };
    hintFor({&cbFitToScreen}, FitToScreenHint);
    hintFor({&cbFolder, &edFolder}, FolderHint);
    hintFor({&btnBrowse}, BrowseHint);
    hintFor({&cbShuffle}, ShuffleHint);
    hintFor({&lblSpeed, &edSpeed, &lblSpeedUnit}, SpeedHint);
    hintFor({&lblLongestPause, &edLongestPause, &lblLongestPauseUnit}, LongestPauseHint);
    hintFor({&lblHoldEnd, &edHoldEnd, &lblHoldEndUnit}, HoldEndHint);
    BitBtn1.OnMouseMove = hint(OKHint);
    BitBtn2.OnMouseMove = hint(CancelHint);
    // An empty hint over the button base and over the form itself clears the status bar once the
    // mouse leaves a hinted control.
    pnlButtonBase.OnMouseMove = hint("");
    OnMouseMove = hint("");

    // Either value panel refits the edit when it is resized.
    pnlFileName.OnResize = [this] { PanelResize(); };
    pnlDelayMax.OnResize = [this] { PanelResize(); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    BitBtn1.OnClick = [this](TButton& sender) { ButtonClick(sender); };
    BitBtn2.OnClick = [this](TButton& sender) { ButtonClick(sender); };
    // Ticking or unticking the folder box enables or disables the controls that depend on it.
    cbFolder.OnClick = [this](TCheckBox&) { FolderControlsFollowTheBox(); };
    btnBrowse.OnClick = [this](TButton&) { BrowseClick(); };
    dlgFolder.SetTitle("Choose the folder of drawings to play");

    // The layout is complete: the edit takes its width for the first time.
    PanelResize();
    // The defaults fill the controls until LoadAndShow replaces them with the file's settings.
    DialogCreate();
}

TdlgOptions::~TdlgOptions()
{
    // The icon goes before the window does.
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, 0);
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, 0);
}

void TdlgOptions::DialogCreate() { Show(SaverSettings{}); }

// Whichever of the two value panels changed, the edit follows the file-name
// panel, one pixel short of its right edge.
void TdlgOptions::PanelResize()
{
    // For example, a panel 200 pixels wide inside, with the edit at left 4, gives the edit a width
    // of 195.
    edFileName.SetWidth(pnlFileName.ClientWidth() - edFileName.Bounds().left - 1);
}

void TdlgOptions::FormKeyPress(char& key)
{
    // 27 is the Escape character. A cancel result ends the modal loop without going through
    // ButtonClick, so nothing is written.
    if (key == 27)
        SetModalResult(mrCancel);
}

void TdlgOptions::SetStatusText(const std::string& text)
{
    StatusBar.SetSimpleText(text);
    // Messages are processed at once, so the new text is painted straight away while the mouse is
    // still moving.
    Application().ProcessMessages();
}

void TdlgOptions::Show(const SaverSettings& settings)
{
    edFileName.SetText(settings.fileName);
    cbAveragedDelays.SetChecked(settings.averagedDelays);
    cbFitToScreen.SetChecked(settings.fitToScreen);
    // The folder box stands for whether a folder is set, so an empty folder leaves it unticked.
    cbFolder.SetChecked(!settings.folder.empty());
    edFolder.SetText(settings.folder);
    cbShuffle.SetChecked(settings.shuffle);
    edSpeed.SetText(SpeedText(settings.speed));
    edLongestPause.SetText(LongestPauseText(settings.longestPauseMs));
    edHoldEnd.SetText(std::to_string(settings.holdEndMs));
    // This is called last, so the enabled state matches the box just set.
    FolderControlsFollowTheBox();
}

// The folder's edit, its button and shuffling mean something only with the
// folder's box ticked. The text stays, for the box ticked again.
void TdlgOptions::FolderControlsFollowTheBox()
{
    const bool folder = cbFolder.Checked();
    for (TWinControl* c : {static_cast<TWinControl*>(&edFolder), static_cast<TWinControl*>(&btnBrowse),
                           static_cast<TWinControl*>(&cbShuffle)})
        c->SetEnabled(folder);
}

void TdlgOptions::BrowseClick()
{
    // A relative folder lies in the Windows directory; a full one replaces it.
    const std::filesystem::path windows(std::string(DirectoryPart(SettingsPath())));
    // The folder dialog starts at the folder the edit names, so a second browse begins where the
    // first one ended.
    dlgFolder.SetFolder((windows / std::string(TrimControls(edFolder.Text()))).string());
    // A cancelled choice leaves the edit's text as it was.
    if (dlgFolder.Execute())
        edFolder.SetText(dlgFolder.Folder());
    // The focus returns to the edit either way.
    edFolder.SetFocus(true);
}

std::optional<SaverSettings> TdlgOptions::Entered()
{
    // Warns, focuses the refused field and yields nothing, so ButtonClick keeps the dialog open on
    // that field.
    const auto refuse = [this](TEdit& field, const char* message) {
        Application().MessageBox(message, Application().Title(), MB_OK | MB_ICONWARNING);
        field.SetFocus(true);
        return std::nullopt;
    };
    SaverSettings settings;
    settings.fileName = edFileName.Text();
    settings.averagedDelays = cbAveragedDelays.Checked();
    settings.fitToScreen = cbFitToScreen.Checked();
    settings.shuffle = cbShuffle.Checked();
    // The folder is checked only when its box is ticked; otherwise it keeps SaverSettings'
    // default, while the shuffle tick is taken either way.
    if (cbFolder.Checked()) {
        const auto folder = ParseFolderValue(edFolder.Text());
        if (!folder)
            return refuse(edFolder, "Folder: the name is longer than 1023 characters.");
        // A ticked box needs a folder, so an empty value is refused on its own.
        if (folder->empty())
            return refuse(edFolder, "Folder: enter the folder of drawings to play, or untick its box.");
        settings.folder = *folder;
    }
    // The fields are checked in order, and the first one refused ends the check before the later
    // fields are looked at.
    const auto speed = ParseSpeedValue(edSpeed.Text());
    if (!speed)
        return refuse(edSpeed, "Speed: enter a number from 0.01 to 1000, such as 2.5.");
    settings.speed = *speed;
    const auto longestPause = ParseLongestPauseValue(edLongestPause.Text());
    if (!longestPause)
        return refuse(edLongestPause, "Longest pause: enter a whole number of milliseconds, 0 or more, or leave it "
                                      "empty for no limit.");
    settings.longestPauseMs = *longestPause;
    const auto holdEnd = ParseHoldEndValue(edHoldEnd.Text());
    if (!holdEnd)
        return refuse(edHoldEnd, "Hold the finished picture: enter a whole number of milliseconds, 0 or more.");
    settings.holdEndMs = *holdEnd;
    return settings;
}

void TdlgOptions::LoadAndShow()
{
    // It starts from the defaults, which ReadSettings overwrites as it reads.
    SaverSettings settings;
    try {
        IniSettings ini(SettingsPath());
        ReadSettings(ini, settings);
        Show(settings);
    } catch (...) {
        // What was read before the failure is shown.
        Show(settings);
        // The warning comes after the controls are filled, and the dialog still opens.
        Application().MessageBox("Error loading settings", Application().Title(), MB_OK);
    }
    ShowModal();
}

void TdlgOptions::ButtonClick(TButton& sender)
{
    // Only OK saves; any other button goes straight to Close.
    if (sender.Tag() == TagOK) {
        const auto settings = Entered();
        // A refused field keeps the dialog open, with the focus on that field.
        if (!settings)
            return;
        try {
            IniSettings ini(SettingsPath());
            WriteSettings(ini, *settings);
        } catch (...) {
            // A failed write is reported, and the dialog still closes.
            Application().MessageBox("Error saving settings", Application().Title(), MB_OK);
        }
    }
    Close();
}

}
