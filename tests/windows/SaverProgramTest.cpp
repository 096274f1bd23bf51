// KritzPlay.scr as the system starts it: its switches, the full-screen
// saver and the preview, each in a process of its own; and the replay window
// keeping its picture when covered and presenting only what changed.
#include "Application.h"
#include "Handles.h"
#include "KritzPlayu.h"
#include "RecordIo.h"
#include "ProgramWindows.h"
#include "TestWindows.h"
#include "SettingsRules.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kritz {
namespace {

using namespace saver;

using namespace win;

std::string WindowsFile(const std::string& name) { return std::string(DirectoryPart(SettingsPath())) + name; }

void WriteAnimation(const std::string& name, const std::vector<DrawRecord>& records)
{
    StdFile file(WindowsFile(name), StdFile::Mode::Write);
    WriteRecords(file, records);
    file.Close();
}

// A red square, then a long pause: the saver is in a wait when input comes.
std::vector<DrawRecord> RedSquareThenPause()
{
    return {
        DrawRecord(GroupId::grPen, ActionId::acColors).Set(ColorsRecord{0x0000FF, 0x0000FF}),
        DrawRecord(GroupId::grShape, ActionId::acRectangle).Set(BoxLayout{100, 100, 300, 300}),
        DrawRecord(GroupId::grPause, ActionId::acPause).Set(PauseRecord{30000}),
    };
}

constexpr COLORREF Red = 0x0000FF;

// The pixel at (x, y) of the window, or of the screen for no window.
COLORREF PixelOf(HWND window, int x, int y)
{
    const WindowDC dc(window);
    return GetPixel(dc.Get(), x, y);
}

// The middle of the square: red once the replay has reached the pause.
COLORREF SquareMiddle(HWND window) { return PixelOf(window, 200, 200); }

// What the saver must not do it would do at once: where nothing it shows
// marks that it is past the moment, a test watches for this long.
constexpr int ObservedSpan = 500;

class SaverFiles : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        for (const char* name : {"Kritz.Ini", "KritzSS.Krz", "KritzSSx.Krz", "Custom.Krz"})
            DeleteFileA(WindowsFile(name).c_str());
    }
    static void UseAnimation(const char* name)
    {
        WritePrivateProfileStringA("Screen Saver", "FileName", name, SettingsPath().c_str());
    }
};

using test::Program;

Program StartSaver(const std::string& arguments) { return Program(KRITZ_PLAY_PATH, arguments); }

// A visible top-level window of the program with the class, once there is one.
HWND FindWindowOf(const Program& program, const char* className)
{
    return test::WaitForWindow(program, [&](HWND w) { return test::ClassOf(w) == className; });
}

using test::SendKey;
using test::SendMouse;
using test::WaitForValue;
using test::WaitUntil;

TEST_F(SaverFiles, SwitchesThatSelectNoWindowEndAtOnce)
{
    WriteAnimation("KritzSSx.Krz", RedSquareThenPause());
    // 1234567 names no window: the preview cannot be made.
    for (const char* arguments : {"", "s", "/a", "/p", "/p:1234", "/p x12", "/p 0x", "/p 1234567", "/x /s"}) {
        const Program saver = StartSaver(arguments);
        EXPECT_EQ(saver.ExitWithin(5000), 0) << '"' << arguments << '"';
    }
}

TEST_F(SaverFiles, FullScreenSwitchesReplayUntilAKeyDuringAPause)
{
    WriteAnimation("Custom.Krz", RedSquareThenPause());
    UseAnimation("Custom.Krz");
    for (const char* arguments : {"/s", "/S", "-s", "xs", "/p 0", "/s extra arguments"}) {
        const Program saver = StartSaver(arguments);
        const HWND window = FindWindowOf(saver, "TfrmMain");
        ASSERT_NE(window, nullptr) << arguments;
        RECT r;
        GetWindowRect(window, &r);
        EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN)) << arguments;
        EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN)) << arguments;
        ASSERT_EQ(WaitForValue([&] { return SquareMiddle(window); }, Red), Red) << arguments;
        ASSERT_TRUE(WaitUntil([&] { return test::TakesKeys(window); })) << arguments;
        SendKey(VK_SPACE);
        EXPECT_EQ(saver.ExitWithin(3000), 0) << arguments;
    }
}

TEST_F(SaverFiles, AClickOrAThreePixelMoveEndsTheSaver)
{
    WriteAnimation("KritzSS.Krz", RedSquareThenPause());
    for (int ending = 0; ending < 2; ++ending) {
        SetCursorPos(600, 500);
        const Program saver = StartSaver("/s");
        const HWND window = FindWindowOf(saver, "TfrmMain");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(WaitForValue([&] { return SquareMiddle(window); }, Red), Red);
        SetForegroundWindow(window);
        if (ending == 0) {
            SendMouse(MOUSEEVENTF_LEFTDOWN);
            SendMouse(MOUSEEVENTF_LEFTUP);
        } else {
            // A move the saver tolerates shows nothing: each is watched for
            // the observed span, which also lets the saver take it alone, not
            // merged with the next. The second goes back, so that even merged
            // the two stay within 2 pixels of the start.
            SendMouse(MOUSEEVENTF_MOVE, 1, 0);  // only recorded
            EXPECT_EQ(saver.ExitWithin(ObservedSpan), -1) << "a first move is only recorded";
            SendMouse(MOUSEEVENTF_MOVE, -2, 0);  // 2 pixels: tolerated
            EXPECT_EQ(saver.ExitWithin(ObservedSpan), -1) << "moves of up to 2 pixels are tolerated";
            SendMouse(MOUSEEVENTF_MOVE, 3, 0);
        }
        EXPECT_EQ(saver.ExitWithin(3000), 0) << (ending == 0 ? "click" : "move");
    }
}

// A missing file, and a device name whose reading would never end.
TEST_F(SaverFiles, AnUnreadableAnimationIsNamedThenTheScreenStaysWhite)
{
    for (const char* name : {"Missing.Krz", "CON"}) {
        UseAnimation(name);
        const Program saver = StartSaver("/s");
        const auto box = test::AnswerMessageBox(saver);
        ASSERT_TRUE(box) << name;
        EXPECT_EQ(box->caption, "Error");
        EXPECT_EQ(box->text, "Error loading \"" + WindowsFile(name) + "\"");

        const HWND window = FindWindowOf(saver, "TfrmMain");
        ASSERT_NE(window, nullptr) << "the saver goes on after the message";
        EXPECT_FALSE(WaitUntil([&] { return test::WindowOf(saver, test::IsSystemDialog) != nullptr; }, ObservedSpan))
            << "no second message";
        ASSERT_TRUE(WaitUntil([&] { return test::TakesKeys(window); })) << name;
        SendKey(VK_SPACE);
        EXPECT_EQ(saver.ExitWithin(3000), 0) << name;
    }
}

UniqueWindow CreateHost() { return test::CreatePlainWindow("Display settings", 50, 50, 152, 112); }

// The child window that last passed a context-menu request up to the host:
// the system does so for a child that leaves the request to it.
HWND contextMenuFrom = nullptr;

LRESULT CALLBACK ListeningHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CONTEXTMENU)
        return DefWindowProcA(window, message, wParam, lParam);
    contextMenuFrom = reinterpret_cast<HWND>(wParam);
    return 0;
}

TEST_F(SaverFiles, PreviewReplaysThePreviewFileIgnoresInputAndEndsWithItsHost)
{
    // No preview file: the error names the one the preview looks for.
    UseAnimation("Custom.Krz");
    WriteAnimation("Custom.Krz", RedSquareThenPause());
    UniqueWindow host = CreateHost();
    SetWindowLongPtrA(host.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListeningHost));
    const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(host.Get()));
    {
        const Program saver = StartSaver("/p " + handle);
        const auto box = test::AnswerMessageBox(saver);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, "Error loading \"" + WindowsFile("KritzSSx.Krz") + "\"");
    }

    WriteAnimation("KritzSSx.Krz", RedSquareThenPause());
    const Program saver = StartSaver("/P " + handle);
    HWND child = nullptr;
    WaitUntil([&] {
        child = FindWindowExA(host.Get(), nullptr, "WindowsScreenSaverClass", nullptr);
        return child && IsWindowVisible(child);
    });
    ASSERT_NE(child, nullptr);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.right - r.left, 152);
    EXPECT_EQ(r.bottom - r.top, 112);

    for (WORD key : {WORD{VK_ESCAPE}, WORD{'A'}})
        PostMessageA(child, WM_KEYDOWN, key, 0);
    PostMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    PostMessageA(child, WM_MOUSEMOVE, 0, MAKELPARAM(100, 90));
    // The preview takes posted messages in order, and would end at once on
    // one it did not ignore. The right button's release comes last: the
    // context-menu request the system makes of it reaches the host only from
    // a preview still running after all the rest.
    PostMessageA(child, WM_RBUTTONUP, 0, MAKELPARAM(100, 90));
    WaitUntil([&] { return contextMenuFrom == child || saver.ExitWithin(0) != -1; });
    EXPECT_EQ(saver.ExitWithin(0), -1) << "the preview ignores input";
    EXPECT_EQ(contextMenuFrom, child) << "the preview took every message";

    host.Reset();
    EXPECT_EQ(saver.ExitWithin(3000), 0) << "the preview outlived its host";
}

TEST_F(SaverFiles, ThePictureSurvivesBeingCovered)
{
    WriteAnimation("Custom.Krz", RedSquareThenPause());
    UseAnimation("Custom.Krz");
    TfrmMain saver(&Application());
    // The covering window takes the activation, which would close the saver.
    saver.OnClose = [](TCloseAction& action) { action = TCloseAction::caNone; };
    saver.StartSaver();
    saver.Show();
    ASSERT_EQ(WaitForValue([&] { return SquareMiddle(saver.Handle()); }, Red), Red);
    {
        UniqueWindow cover = CreateHost();
        SetWindowPos(cover.Get(), HWND_TOPMOST, 150, 150, 200, 200, SWP_SHOWWINDOW);
        POINT middle{200, 200};
        ClientToScreen(saver.Handle(), &middle);
        ASSERT_TRUE(WaitUntil([&] { return PixelOf(nullptr, middle.x, middle.y) == 0xFFFFFFu; }))
            << "the cover is on the screen";
    }
    // Exposed: the system erases the window and asks it to paint, both done
    // when RedrawWindow returns.
    RedrawWindow(saver.Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(SquareMiddle(saver.Handle()), Red);
}

// A stroke, a pause, a clear, on a window whose screen the test has painted
// black: in the full-screen window and in the preview child, the stroke's
// present leaves the black around it, the clear's covers the whole window.
TEST_F(SaverFiles, PresentsShowWhatChangedAndAClearTheWholeWindow)
{
    const std::vector<DrawRecord> records = {
        DrawRecord(GroupId::grPen, ActionId::acStrokeStart).Set(ColorPointLayout{Red, 40, 40}),
        DrawRecord(GroupId::grPen, ActionId::acStrokeTo).Set(ColorPointLayout{Red, 60, 50}),
        DrawRecord(GroupId::grPause, ActionId::acPause).Set(PauseRecord{1000}),
        DrawRecord(GroupId::grScreen, ActionId::acClear),
        DrawRecord(GroupId::grPause, ActionId::acPause).Set(PauseRecord{30000}),
    };
    WriteAnimation("Custom.Krz", records);
    WriteAnimation("KritzSSx.Krz", records);
    UseAnimation("Custom.Krz");
    UniqueWindow host = CreateHost();
    for (const bool preview : {false, true}) {
        auto saver = preview ? std::make_unique<TfrmMain>(TForm::Parented{host.Get()})
                             : std::make_unique<TfrmMain>(&Application());
        saver->OnClose = [](TCloseAction& action) { action = TCloseAction::caNone; };
        saver->Show();
        const HWND window = saver->Handle();
        RECT pending, client;
        ASSERT_TRUE(WaitUntil([&] { return !GetUpdateRect(window, &pending, FALSE); })) << "painted " << preview;
        GetClientRect(window, &client);
        {
            const WindowDC dc(window);
            FillRect(dc.Get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
        const POINT corners[] = {{2, 2}, {client.right - 3, client.bottom - 3}};
        saver->StartSaver();

        ASSERT_EQ(WaitForValue([&] { return PixelOf(window, 50, 45); }, Red), Red) << preview;
        for (const POINT& p : corners)
            EXPECT_EQ(PixelOf(window, p.x, p.y), 0u) << preview << ": (" << p.x << ", " << p.y << ") presented";
        for (const POINT& p : corners)
            EXPECT_EQ(WaitForValue([&] { return PixelOf(window, p.x, p.y); }, 0xFFFFFFu), 0xFFFFFFu)
                << preview << ": (" << p.x << ", " << p.y << ") cleared";
        EXPECT_EQ(PixelOf(window, 50, 45), 0xFFFFFFu) << preview;
    }
}

}
}
