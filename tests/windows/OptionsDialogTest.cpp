// KritzPlay.scr /c as the display settings start it: the options dialog in a
// process of its own, driven through its controls, with the settings file in
// the Windows directory.
#include "ProgramWindows.h"
#include "TestWindows.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kritz {
namespace {

using namespace saver;

using namespace test;

using Bytes = std::string;

// Only the two original keys, each away from its default, for checking that a save adds the rest.
constexpr const char* SavedSettings = "[Screen Saver]\r\nFileName=Own.Krz\r\nAveraged Delays=0\r\n";
// Every key away from its default.
constexpr const char* AllSettings = "[Screen Saver]\r\nFileName=Own.Krz\r\nAveraged Delays=0\r\nFit To Screen=1\r\n"
                                    "Folder=Drawings\r\nShuffle=1\r\nSpeed=2.5\r\nLongest Pause=800\r\nHold End=3000\r\n";

// Whatever settings file the test finds is put back afterwards.
class OptionsDialog : public ::testing::Test {
protected:
    // Any existing file's bytes are kept in `found` and the file is deleted, so each test starts
    // with no settings file.
    void SetUp() override
    {
        path = SettingsPath();
        found = Read();
        DeleteFileA(path.c_str());
    }
    void TearDown() override
    {
        // RemoveDirectoryA undoes the folder one test puts in the file's place. On a plain file it
        // fails, and DeleteFileA removes the file before the kept bytes go back.
        RemoveDirectoryA(path.c_str());
        DeleteFileA(path.c_str());
        if (found)
            Write(*found);
    }

    // nullopt when the file cannot be opened, which the tests read as "nothing was written".
    std::optional<Bytes> Read() const
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Binary, so the "\r\n" pairs stay byte for byte for comparison with the literals.
    void Write(const Bytes& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    // The "<missing>" default tells an absent key from an empty one: "Folder=" reads as "".
    std::string Key(const char* key) const
    {
        char value[256] = {};
        GetPrivateProfileStringA("Screen Saver", key, "<missing>", value, sizeof value, path.c_str());
        return value;
    }

    // Any control that is not found stays nullptr, and Open records a failure for it.
    struct Dialog {
        HWND form, edit, check, ok, cancel;
        // The group below the two rows.
        HWND fit, folder, folderEdit, browse, shuffle, speed, longestPause, holdEnd;
    };
    // The edit on the same line as `anchor`, its label or its button.
    static HWND EditBeside(HWND form, HWND anchor)
    {
        // No anchor gives no edit, so a missing label shows up as a missing edit.
        if (!anchor)
            return nullptr;
        RECT a;
        GetWindowRect(anchor, &a);
        return FindControl(form, [&](HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            // An edit matches when its vertical middle lies strictly between the anchor's top and
            // bottom. For an anchor from 100 to 121 and an edit from 98 to 122, the middle is 110,
            // so it matches.
            const long middle = (r.top + r.bottom) / 2;
            return w != anchor && ClassOf(w) == "Edit" && middle > a.top && middle < a.bottom;
        });
    }
    // Waits for the form, then finds each control by class and caption. The top two rows are told
    // from the group by not being children of the "Replay" group box.
    Dialog Open(const Program& program)
    {
        EXPECT_TRUE(program.started) << "CreateProcess failed with error " << program.startError;
        Dialog d{};
        d.form = WaitForWindow(program, "TdlgOptions", "Kritz Screen Saver Options");
        EXPECT_NE(d.form, nullptr);
        if (!d.form)
            return d;
        const HWND group = FindControl(d.form, "Button", "Replay");
        EXPECT_NE(group, nullptr);
        const auto inRows = [group](HWND w) { return !IsChild(group, w); };
        d.edit = FindControl(d.form, [&](HWND w) { return inRows(w) && ClassOf(w) == "Edit"; });
        // The style is masked with BS_TYPEMASK because other style bits are set as well.
        d.check = FindControl(d.form, [&](HWND w) {
            return inRows(w) && ClassOf(w) == "Button" && (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        });
        d.ok = FindControl(d.form, "Button", "OK");
        d.cancel = FindControl(d.form, "Button", "Cancel");
        d.fit = FindControl(d.form, "Button", "&Fit the drawing to the screen");
        d.folder = FindControl(d.form, "Button", "Play every drawing in a f&older");
        d.browse = FindControl(d.form, "Button", "&Browse...");
        // The folder's edit is found by its line, beside the Browse button.
        d.folderEdit = EditBeside(d.form, d.browse);
        d.shuffle = FindControl(d.form, "Button", "Sh&uffle");
        d.speed = EditBeside(d.form, FindControl(d.form, "Static", "&Speed:"));
        d.longestPause = EditBeside(d.form, FindControl(d.form, "Static", "Longest &pause:"));
        d.holdEnd = EditBeside(d.form, FindControl(d.form, "Static", "&Hold the finished picture:"));
        for (HWND control : {d.edit, d.check, d.ok, d.cancel, d.fit, d.folder, d.folderEdit, d.browse, d.shuffle,
                             d.speed, d.longestPause, d.holdEnd})
            EXPECT_NE(control, nullptr);
        return d;
    }
    static bool Checked(HWND check) { return SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    static void SetText(HWND edit, const std::string& text)
    {
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    std::string path;
    std::optional<Bytes> found;
};

TEST_F(OptionsDialog, WithoutSettingsShowsTheDefaultsAndEscWritesNothing)
{
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.edit, nullptr);
    // With no file, every control shows its default.
    EXPECT_EQ(TextOf(d.edit), "KritzSS.Krz");
    EXPECT_TRUE(Checked(d.check));
    EXPECT_FALSE(Checked(d.fit));
    EXPECT_FALSE(Checked(d.folder));
    EXPECT_EQ(TextOf(d.folderEdit), "");
    for (HWND folderOnly : {d.folderEdit, d.browse, d.shuffle})
        EXPECT_FALSE(IsWindowEnabled(folderOnly)) << "without a folder";
    EXPECT_FALSE(Checked(d.shuffle));
    EXPECT_EQ(TextOf(d.speed), "1");
    // An empty longest pause stands for no limit.
    EXPECT_EQ(TextOf(d.longestPause), "") << "no limit";
    EXPECT_EQ(TextOf(d.holdEnd), "0");
    // The dialog has answered with what it loaded: an error from the loading
    // would be up by now, shown or about to be.
    EXPECT_EQ(WindowOf(program, IsSystemDialog), nullptr) << "no settings file is no error";

    // Esc goes through the keyboard, so the form must hold the keys first.
    ASSERT_TRUE(WaitUntil([&] { return TakesKeys(d.form); }));
    SendKey(VK_ESCAPE);
    EXPECT_EQ(program.ExitWithin(3000), 0);
    // Still no file: cancelling created none.
    EXPECT_FALSE(Read());
}

TEST_F(OptionsDialog, EverySpellingOfTheSwitchOpensIt)
{
    // Upper case, a colon with a number after it, and a dash each open the dialog.
    for (const char* arguments : {"/C", "/c:1234", "-c"}) {
        Program program(KRITZ_PLAY_PATH, arguments);
        const Dialog d = Open(program);
        ASSERT_NE(d.form, nullptr) << arguments;
        PostMessageA(d.form, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitWithin(3000), 0) << arguments;
    }
    EXPECT_FALSE(Read()) << "closing writes nothing";
}

TEST_F(OptionsDialog, OkAndEnterWriteEverySetting)
{
    // The lambdas capture nothing, so they convert to plain function pointers.
    const struct {
        const char* what;
        void (*confirm)(const Dialog&);
    } ways[] = {
        {"OK clicked", [](const Dialog& d) { PostMessageA(d.ok, BM_CLICK, 0, 0); }},
        {"Enter in the edit", [](const Dialog& d) { PostKey(d.edit, VK_RETURN); }},
    };
    for (const auto& way : ways) {
        // Rewritten each round, because the first round's save changed the file.
        Write(SavedSettings);
        Program program(KRITZ_PLAY_PATH, "/c");
        const Dialog d = Open(program);
        ASSERT_NE(d.edit, nullptr) << way.what;
        EXPECT_EQ(TextOf(d.edit), "Own.Krz") << way.what;
        EXPECT_FALSE(Checked(d.check)) << way.what;

        SendMessageA(d.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("New.Krz"));
        // Averaged Delays is 0 in the file, so the click ticks the box and 1 must be written.
        SendMessageA(d.check, BM_CLICK, 0, 0);
        way.confirm(d);
        EXPECT_EQ(program.ExitWithin(3000), 0) << way.what;
        EXPECT_EQ(Key("FileName"), "New.Krz") << way.what;
        EXPECT_EQ(Key("Averaged Delays"), "1") << way.what;
        // A file with only the original keys gains the others at the values
        // that play as it always did.
        for (const auto& [key, value] : {std::pair{"Fit To Screen", "0"}, {"Folder", ""}, {"Shuffle", "0"},
                                         {"Speed", "1"}, {"Longest Pause", ""}, {"Hold End", "0"}})
            EXPECT_EQ(Key(key), value) << way.what << ": " << key;
    }
}

TEST_F(OptionsDialog, CancelEscAndTheCloseBoxLeaveTheFileAsItWas)
{
    // Each way of leaving the dialog is tried on a fresh process.
    const struct {
        const char* what;
        void (*leave)(const Dialog&);
    } ways[] = {
        {"Cancel clicked", [](const Dialog& d) { PostMessageA(d.cancel, BM_CLICK, 0, 0); }},
        {"Esc in the edit", [](const Dialog& d) { PostKey(d.edit, VK_ESCAPE); }},
        {"close box", [](const Dialog& d) { PostMessageA(d.form, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& way : ways) {
        // Every round starts from the file with every key away from its default.
        Write(AllSettings);
        Program program(KRITZ_PLAY_PATH, "/c");
        const Dialog d = Open(program);
        ASSERT_NE(d.holdEnd, nullptr) << way.what;
        SendMessageA(d.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed.Krz"));
        // Every box and edit is changed, so any write at all would alter the bytes.
        for (HWND box : {d.check, d.fit, d.shuffle})
            SendMessageA(box, BM_CLICK, 0, 0);
        for (HWND edit : {d.folderEdit, d.speed, d.longestPause, d.holdEnd})
            SetText(edit, "7");
        way.leave(d);
        EXPECT_EQ(program.ExitWithin(3000), 0) << way.what;
        // Compared byte for byte, so even a rewrite with the same values would fail here.
        EXPECT_EQ(Read(), Bytes(AllSettings)) << way.what;
    }
}

TEST_F(OptionsDialog, EveryKeyIsShownAndOkWritesEveryKey)
{
    Write(AllSettings);
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.holdEnd, nullptr);
    EXPECT_TRUE(Checked(d.fit));
    EXPECT_TRUE(Checked(d.folder));
    EXPECT_EQ(TextOf(d.folderEdit), "Drawings");
    EXPECT_TRUE(IsWindowEnabled(d.folderEdit) && IsWindowEnabled(d.browse) && IsWindowEnabled(d.shuffle));
    EXPECT_TRUE(Checked(d.shuffle));
    EXPECT_EQ(TextOf(d.speed), "2.5");
    EXPECT_EQ(TextOf(d.longestPause), "800");
    EXPECT_EQ(TextOf(d.holdEnd), "3000");

    // Each value changed, blanks around the typed ones included.
    SendMessageA(d.fit, BM_CLICK, 0, 0);
    // Both boxes were ticked in the file, so these clicks untick them.
    SendMessageA(d.shuffle, BM_CLICK, 0, 0);
    // The blanks must be trimmed: "0.5" is what should be written.
    SetText(d.speed, " 0.5 ");
    // An empty longest pause is written as an empty value, not dropped.
    SetText(d.longestPause, "");
    SetText(d.holdEnd, "0");
    PostMessageA(d.ok, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
    // FileName and Averaged Delays were not touched and keep the file's values. Folder is kept
    // because its box is still ticked.
    const struct {
        const char* key;
        const char* value;
    } written[] = {
        {"FileName", "Own.Krz"}, {"Averaged Delays", "0"}, {"Fit To Screen", "0"}, {"Folder", "Drawings"},
        {"Shuffle", "0"},        {"Speed", "0.5"},         {"Longest Pause", ""},  {"Hold End", "0"},
    };
    for (const auto& w : written)
        EXPECT_EQ(Key(w.key), w.value) << w.key;

    // The folder's box unticked: no folder, its text kept in the dialog only.
    Program again(KRITZ_PLAY_PATH, "/c");
    // A second process reads the file the first one just wrote.
    const Dialog e = Open(again);
    ASSERT_NE(e.folder, nullptr);
    // Unticking disables the edit, and "Folder" is written empty although the edit still holds
    // "Drawings".
    SendMessageA(e.folder, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(e.folderEdit));
    PostMessageA(e.ok, BM_CLICK, 0, 0);
    EXPECT_EQ(again.ExitWithin(3000), 0);
    EXPECT_EQ(Key("Folder"), "");
}

TEST_F(OptionsDialog, AValueOutOfRangeIsRefusedNamingItsFieldAndNothingIsSaved)
{
    Write(AllSettings);
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.holdEnd, nullptr);
    // Each bad value, with the caption its message must begin with. "1e2" and "2,5" are refused
    // even though they name numbers in other notations, "4294967296" is one more than a 32-bit
    // unsigned value holds, and the folder is tried both too long and blank.
    const struct {
        HWND field;
        std::string text;
        const char* named;
    } cases[] = {
        {d.speed, "0", "Speed:"},
        {d.speed, "5000", "Speed:"},
        {d.speed, "1e2", "Speed:"},
        {d.speed, "2,5", "Speed:"},
        {d.longestPause, "-1", "Longest pause:"},
        {d.longestPause, "2s", "Longest pause:"},
        {d.holdEnd, "4294967296", "Hold the finished picture:"},
        {d.folderEdit, std::string(1024, 'x'), "Folder:"},
        {d.folderEdit, "  ", "Folder:"},
    };
    for (const auto& c : cases) {
        // The field is put back after each case, so each refusal comes from one bad value only.
        const std::string before = TextOf(c.field);
        SetText(c.field, c.text);
        PostMessageA(d.ok, BM_CLICK, 0, 0);
        const auto box = AnswerMessageBox(program);
        ASSERT_TRUE(box) << c.text;
        // The message begins with the field's caption without its "&".
        EXPECT_EQ(box->text.rfind(c.named, 0), 0u) << box->text;
        EXPECT_EQ(WaitForValue([&] { return FocusOf(program); }, c.field), c.field) << c.named << " is focused";
        // ExitWithin(0) returning -1 means the process is still running.
        EXPECT_EQ(program.ExitWithin(0), -1) << c.text << ": the dialog stays";
        EXPECT_EQ(Read(), Bytes(AllSettings)) << c.text;
        SetText(c.field, before);
    }
    // With every value back in range OK saves.
    PostMessageA(d.ok, BM_CLICK, 0, 0);
    // All fields are back to the file's values, so the save writes 2.5 again.
    EXPECT_EQ(program.ExitWithin(3000), 0);
    EXPECT_EQ(Key("Speed"), "2.5");
}

TEST_F(OptionsDialog, TabAndAccessKeysFollowTheWindowsOrder)
{
    Write(AllSettings);
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.holdEnd, nullptr);
    // Brought to the foreground so the posted keys reach it.
    SetForegroundWindow(d.form);
    // From the file name, every control that takes input, top to bottom.
    const HWND order[] = {d.check,   d.fit,   d.folder,       d.folderEdit, d.browse, d.shuffle,
                          d.speed,   d.longestPause, d.holdEnd, d.ok,         d.cancel, d.edit};
    // Activated, the dialog focuses its first control.
    ASSERT_EQ(WaitForValue([&] { return FocusOf(program); }, d.edit), d.edit);
    // Each Tab goes to whatever holds focus now. The order ends at the file name edit, wrapping
    // round.
    for (HWND next : order) {
        PostKey(FocusOf(program), VK_TAB);
        EXPECT_EQ(WaitForValue([&] { return FocusOf(program); }, next), next) << ClassOf(next) << " " << TextOf(next);
    }
    // Alt with a check box's letter toggles it; with a label's, focuses its edit.
    const auto alt = [&](char letter) { PostMessageA(FocusOf(program), WM_SYSCHAR, letter, 1 << 29); };
    // Bit 29 of the lParam is the context code saying Alt is down. Fit was ticked in the file, so
    // its letter unticks it.
    alt('f');
    EXPECT_TRUE(WaitUntil([&] { return !Checked(d.fit); }));
    // The folder box's letter unticks it, and its edit is disabled with it.
    alt('o');
    EXPECT_TRUE(WaitUntil([&] { return !Checked(d.folder) && !IsWindowEnabled(d.folderEdit); }));
    // A label's letter moves focus to the edit on its line.
    for (const auto& [letter, edit] : {std::pair{'s', d.speed}, {'p', d.longestPause}, {'h', d.holdEnd}}) {
        alt(letter);
        EXPECT_EQ(WaitForValue([&] { return FocusOf(program); }, edit), edit) << letter;
    }
    // Cancel, so the file stays as it was written.
    PostMessageA(d.cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
}

TEST_F(OptionsDialog, BrowseStartsAtTheFolderInTheFieldAndPutsTheChosenOneThere)
{
    // A folder named as the settings allow: relative to the Windows directory.
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The settings name the folder relative to the Windows directory, but the edit is expected to
    // show the full path.
    const std::string folder = std::string(windows) + "\\KritzDialogTest";
    CreateDirectoryA(folder.c_str(), nullptr);
    Write("[Screen Saver]\r\nFolder=KritzDialogTest\r\n");
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.browse, nullptr);
    PostMessageA(d.browse, BM_CLICK, 0, 0);
    // The folder picker is the first system dialog the program shows.
    const HWND picker = WaitForWindow(program, IsSystemDialog);
    ASSERT_NE(picker, nullptr);
    // Confirmed as it opened: the folder it started at is the one chosen.
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
    const auto chosen = [&] { return TextOf(d.folderEdit); };
    // The wait's result is not checked: the next line reports the text itself. The comparison
    // ignores case, as paths do.
    WaitUntil([&] { return _stricmp(chosen().c_str(), folder.c_str()) == 0; });
    EXPECT_EQ(_stricmp(chosen().c_str(), folder.c_str()), 0) << chosen();
    PostMessageA(d.cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
    // Fails harmlessly if something was put in the folder.
    RemoveDirectoryA(folder.c_str());
}

TEST_F(OptionsDialog, ItsChoicesAreNamedAsInTheLinuxSaversSettings)
{
    std::ifstream file(KRITZ_XML);
    const std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(xml.empty()) << KRITZ_XML;
    std::vector<std::string> labels;
    // Collects each label's text up to its closing quote. The next search starts one past the last
    // match, so none is missed or repeated.
    for (std::size_t at = xml.find("_label=\""); at != std::string::npos; at = xml.find("_label=\"", at + 1)) {
        const std::size_t start = at + std::strlen("_label=\"");
        labels.push_back(xml.substr(start, xml.find('"', start) - start));
    }

    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.form, nullptr);
    // Every caption of a choice: check boxes, and the captions of rows and
    // fields, which end in a colon; the units beside the fields are none.
    std::vector<std::string> choices;
    // The predicate always returns false, so FindControl visits every control and this serves as a
    // walk over them.
    FindControl(d.form, [&](HWND w) {
        const bool box = ClassOf(w) == "Button" && (GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        std::string text = TextOf(w);
        if (!box && text.find(':') == std::string::npos)
            return false;
        // Access-key marks are dropped, then trailing colons and blanks, so "&Speed:" becomes
        // "Speed".
        std::erase(text, '&');
        text.erase(text.find_last_not_of(": ") + 1);
        if (!text.empty())
            choices.push_back(text);
        return false;
    });
    // At least eight choices, so a dialog that found almost nothing cannot pass.
    EXPECT_GE(choices.size(), 8u);
    // The same words; the settings' labels may add their units.
    for (const std::string& choice : choices)
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return l.starts_with(choice); }))
            << choice;
    PostMessageA(d.cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
}

TEST_F(OptionsDialog, SettingsThatCannotBeWrittenAreReportedThenTheDialogCloses)
{
    // A folder in the file's place: no write can succeed, whatever the rights.
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
    // The directory in the file's place makes every attempt to write it fail.
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.ok, nullptr);
    PostMessageA(d.ok, BM_CLICK, 0, 0);
    const auto box = AnswerMessageBox(program);
    ASSERT_TRUE(box);
    // The exact text of the report.
    EXPECT_EQ(box->text, "Error saving settings");
    // After the report the process ends normally, with status 0.
    EXPECT_EQ(program.ExitWithin(3000), 0);
}

TEST_F(OptionsDialog, TheStatusBarExplainsTheAreaUnderThePointer)
{
    // The pointer off the dialog: its first move onto it is the test's.
    SetCursorPos(0, 0);
    // Started with the pointer at the screen's corner, off the dialog.
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.form, nullptr);
    // msctls_statusbar32 is the common controls' status bar class.
    const HWND bar = FindControl(d.form, [](HWND w) { return ClassOf(w) == "msctls_statusbar32"; });
    ASSERT_NE(bar, nullptr);
    RECT client;
    GetClientRect(d.form, &client);
    // The bar's single text is not passed between processes, its length is:
    // every hint has a length of its own. In its single-text mode the bar
    // answers for its first part.
    const auto shown = [&] { return LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0)); };
    // Only lengths are compared, so each expected hint is kept as its length.
    const std::size_t fileName = std::strlen("Enter the name of the *.Krz file to replay");
    const std::size_t delays = std::strlen("Replay animations without regard to actual time between strokes");
    const std::size_t ok = std::strlen("Click here to accept your changes");
    const std::size_t cancel = std::strlen("Click here to leave things the way they are");
    const std::size_t fit = std::strlen("Scale the drawing to fill the screen, centred on white");
    const std::size_t speed = std::strlen("Replay this many times as fast as recorded, from 0.01 to 1000");
    // The label is hovered in its own coordinates, below.
    const HWND speedLabel = FindControl(d.form, "Static", "&Speed:");
    // The pointer's path: each step either replaces the text or keeps it.
    const struct {
        // x and y are client coordinates of `window`. A length of 0 is an empty bar, and a step
        // with the same length as the one before, such as the check box after its row, keeps the
        // text.
        const char* what;
        HWND window;
        int x, y;
        std::size_t length;
    } steps[] = {
        {"first row", d.form, 100, 12, fileName},
        {"second row", d.form, 100, 37, delays},
        {"check box", d.check, 6, 8, delays},
        {"bare strip of the form", d.form, 100, 57, 0},
        {"check box of the group", d.fit, 30, 8, fit},
        {"frame of the group", d.form, 8, 150, 0},
        {"label of a field", speedLabel, 100, 10, speed},
        {"OK", d.ok, 30, 12, ok},
        {"Cancel", d.cancel, 30, 12, cancel},
        {"left part of the button band", d.form, 20, client.bottom - 25, 0},
    };
    // Under Wine a move made while the program is still taking the one before
    // has been seen to go missing: each is made again until it is taken.
    constexpr ULONGLONG MoveAgainAfter = 250;
    // Empty at the start, so the first step never counts as keeping the text.
    std::optional<std::size_t> before;
    for (const auto& step : steps) {
        POINT p{step.x, step.y};
        ClientToScreen(step.window, &p);
        // A new text shows that the program has taken the move. A step that
        // keeps the text goes onto a button, which lights up when it takes it.
        const bool keeps = step.length == before;
        // A new length proves the move was taken. A kept text can only be checked through the
        // button's hot state.
        const auto taken = [&] {
            return keeps ? (SendMessageA(step.window, BM_GETSTATE, 0, 0) & BST_HOT) != 0 : shown() == step.length;
        };
        ULONGLONG moved = 0;
        const bool seen = WaitUntil([&] {
            // `moved` starts at 0, so the first pass moves at once and each later one after 250
            // ms. The position is scaled to 0 to 65535: x 512 on a 1024-pixel screen gives 512 *
            // 65536 / 1024 + 1 = 32769.
            if (GetTickCount64() - moved >= MoveAgainAfter) {
                // Real pointer motion, in the 0 to 65535 range of the screen.
                SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p.x * 65536 / GetSystemMetrics(SM_CXSCREEN) + 1,
                          p.y * 65536 / GetSystemMetrics(SM_CYSCREEN) + 1);
                moved = GetTickCount64();
            }
            return taken();
        });
        // Only a kept text depends on the hot state. A replaced text is checked on the next line
        // either way.
        if (keeps) {
            EXPECT_TRUE(seen) << step.what << ": the move was not taken";
        }
        EXPECT_EQ(shown(), step.length) << step.what;
        // Remembered so the next step knows whether it keeps the text.
        before = step.length;
    }
    PostMessageA(d.cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
}

TEST_F(OptionsDialog, TheEditFollowsTheDialogsWidthOnePixelShortOfItsPanel)
{
    Program program(KRITZ_PLAY_PATH, "/c");
    const Dialog d = Open(program);
    ASSERT_NE(d.edit, nullptr);
    const auto editWidth = [&] {
        RECT r;
        GetWindowRect(d.edit, &r);
        return r.right - r.left;
    };
    // The edit's screen rectangle is mapped into its parent's client coordinates, then its right
    // side is subtracted from the panel's right.
    const auto marginRight = [&] {
        RECT edit, panel;
        GetWindowRect(d.edit, &edit);
        GetClientRect(GetParent(d.edit), &panel);
        MapWindowPoints(HWND_DESKTOP, GetParent(d.edit), reinterpret_cast<POINT*>(&edit), 2);
        return panel.right - edit.right;
    };
    const int before = editWidth();
    // The edit ends one pixel short of its panel's right edge.
    EXPECT_EQ(marginRight(), 1);
    RECT frame;
    GetWindowRect(d.form, &frame);
    // The frame is made 100 wider and 40 taller: the edit must widen by exactly 100 and keep its
    // one-pixel margin.
    SetWindowPos(d.form, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 40,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WaitForValue(editWidth, before + 100), before + 100);
    EXPECT_EQ(marginRight(), 1);
    PostMessageA(d.cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(program.ExitWithin(3000), 0);
}

}
}
