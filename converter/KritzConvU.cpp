/*
 * Builds the converter's single window and links its controls to the rules in Inputs. The
 * constructor sets up the rows, fields, dialogs and buttons, binds each event to a member handler,
 * and then calls FormCreate. An open button puts only the chosen file's name part into its edit.
 * The dialog keeps the full path, which ConvertFromWindow uses as long as the edit still shows
 * that name. Convert gathers every control's text, converts through Win32Files and shows the
 * resulting message. An InputError is not caught here.
 */
#include "KritzConvU.h"

#include "Application.h"
#include "Inputs.h"
#include "Win32Files.h"

namespace kritz::converter {

using namespace win;

namespace {

constexpr const char* AnimationFilter = "Kritz Files (*.Krz)|*.Krz|All Files (*.*)|*.*";
// The open dialog uses these flags as they are; the save dialog adds an overwrite prompt to them.
constexpr DWORD DialogOptions = ofHideReadOnly | ofExtensionDifferent | ofPathMustExist | ofFileMustExist | ofShareAware;

// A row of a group box: a caption on the left, its field on the right.
void SetUpRow(TPanel& row, const char* hint, int tabOrder)
{
    row.SetAlignment(TAlignment::taLeftJustify);
    row.SetAlign(TAlign::alTop);
    row.SetHint(hint);
    // Tab orders run 0 to 2 separately for the source rows and the destination rows.
    row.SetTabOrder(tabOrder);
}

void SetUpDialog(TOpenDialog& dialog, const char* title, DWORD options)
{
    dialog.SetTitle(title);
    dialog.SetFilter(AnimationFilter);
    dialog.SetDefaultExt("Krz");
    dialog.SetOptions(options);
}

}

FormLayout TfrmMain::MainLayout()
{
    FormLayout layout;
    layout.caption = "Kritz Resolution Converter";
    layout.borderStyle = TBorderStyle::bsToolWindow;
    layout.borderIcons = biSystemMenu;
    layout.clientWidth = 407;
    layout.clientHeight = 141;
    layout.position = TPosition::poScreenCenter;
    layout.keyPreview = true;
    layout.taskbarButton = true;  // the program's one window, reachable from the taskbar
    layout.windowClass = "TfrmMain";
    return layout;
}

TfrmMain::TfrmMain(TApplication* owner)
    : TForm(owner, MainLayout())
{
    SetUpRow(pnlSrcFileName, "Name of source animation file", 0);
    SetUpRow(pnlSrcWidth, "Original width of source file", 1);
    SetUpRow(pnlSrcHeight, "Original height of source file", 2);
    SetUpRow(pnlDestFileName, "Name of destination animation file", 0);
    SetUpRow(pnlDestWidth, "Desired width of destination file", 1);
    SetUpRow(pnlDestHeight, "Desired height of destination file", 2);
    // The size fields are cast so that the braced list has the single element type TEdit*.
    for (TEdit* field : {&edSrcFile, &edDestFile, static_cast<TEdit*>(&edSrcWidth), static_cast<TEdit*>(&edSrcHeight),
                         static_cast<TEdit*>(&edDestWidth), static_cast<TEdit*>(&edDestHeight)})
        field->SetParentColor(true);
    for (TButton* open : {&btnSrcFileOpen, &btnDestFileOpen})
        open->SetHint("Click to display file selection box");
    SetUpDialog(dlgOpen, "Open Kritz Animation", DialogOptions);
    SetUpDialog(dlgSave, "Save Kritz Animation", DialogOptions | ofOverwritePrompt);

    bbtnConvert.SetText("&Convert");
    bbtnConvert.SetHint("Click to convert");
    bbtnCancel.SetText("C&ancel");
    bbtnCancel.SetHint("Click to forget the whole thing");

    OnKeyDown = [this](WORD& key, unsigned shift) { FormKeyDown(key, shift); };
    OnActivate = [this] { FormActivate(); };
    OnDeactivate = [this] { FormDeactivate(); };
    bbtnConvert.OnClick = [this](TButton& sender) { bbtnConvertClick(sender); };
    bbtnCancel.OnClick = [this](TButton& sender) { bbtnCancelClick(sender); };
    btnSrcFileOpen.OnClick = [this](TButton& sender) { btnSrcFileOpenClick(sender); };
    btnDestFileOpen.OnClick = [this](TButton& sender) { btnDestFileOpenClick(sender); };
    // FormCreate runs only after every handler is bound.
    FormCreate();
}

TfrmMain::~TfrmMain() { FormDestroy(); }

void TfrmMain::FormKeyDown(WORD& key, unsigned)
{
    if (key == VK_ESCAPE)
        Close();
}

void TfrmMain::bbtnConvertClick(TButton&) { ConvertAnimation(); }

void TfrmMain::bbtnCancelClick(TButton&) { Close(); }

void TfrmMain::btnSrcFileOpenClick(TButton&) { ChooseFile(dlgOpen, edSrcFile); }

void TfrmMain::btnDestFileOpenClick(TButton&) { ChooseFile(dlgSave, edDestFile); }

void TfrmMain::ChooseFile(TOpenDialog& dialog, TEdit& edit)
{
    // A cancelled dialog leaves the edit as it was.
    if (!dialog.Execute())
        return;
    // Only the name part is shown. The full path remains in the dialog for SourcePath or
    // DestinationPath to recover while the edit matches it.
    edit.SetText(std::string(FileNamePart(dialog.FileName())));
}

void TfrmMain::ConvertAnimation()
{
    // The order must follow the members of ConversionInputs: each file's edit, then its dialog
    // path, then source width and height, then destination width and height.
    const ConversionInputs inputs{
        edSrcFile.Text(),   dlgOpen.FileName(),  edDestFile.Text(),  dlgSave.FileName(),
        edSrcWidth.Text(),  edSrcHeight.Text(),  edDestWidth.Text(), edDestHeight.Text(),
    };
    Win32Files files;
    // An InputError goes on to the application's default error report.
    const WindowMessage message = ConvertFromWindow(inputs, files);
    // Information is used only for a created file; every other outcome shows the stop icon.
    ShowMsg(std::string(message.text), message.icon == MessageIcon::Information ? MB_ICONINFORMATION : MB_ICONSTOP);
}

void TfrmMain::ShowMsg(const std::string& text, UINT icon)
{
    // The box is brought to the foreground and has a single OK button.
    Application().MessageBox(text, "Kritz Converter", icon | MB_SETFOREGROUND | MB_OK);
}

}
