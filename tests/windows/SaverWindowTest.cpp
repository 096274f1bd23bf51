// The saver window under Wine: its two modes, its input rules and its
// preview child inside a host window of another process.
#include "frmSaver.h"

#include "Application.h"
#include "Handles.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kritz {
namespace {

using namespace saver;

using namespace win;

// Counts close requests and keeps the window open, so that one window can
// take a whole sequence of events.
class ProbeSaver final : public TScreenSaverForm {
public:
    // Accepts any owner that TScreenSaverForm's constructor takes: the tests pass the application
    // for full screen, TForm::Parented with a host for the preview, and TForm::Parented with no
    // window.
    template <typename Owner>
    explicit ProbeSaver(Owner owner)
        : TScreenSaverForm(owner)
    {
        // Every close request is counted and refused, so the window stays open. The lambda
        // captures this, so the counts land in this object.
        OnClose = [this](TCloseAction& action) {
            ++closes;
            action = TCloseAction::caNone;
        };
    }
    bool Preview() const { return FPreview; }
    POINT DrawOrigin() const { return FDrawOrigin; }
    POINT LastMousePos() const { return FLastMousePos; }
    // Close requests since construction. Tests compare either the total or the change across a
    // single act.
    int closes = 0;
};

using test::WaitUntil;

// A borderless pop-up at (40, 40). The preview-child test expects the saver's child to start
// exactly there, because it sits at the host's client origin.
UniqueWindow CreateHost(int width, int height) { return test::CreatePlainWindow("host", 40, 40, width, height); }

// Moves are sent rather than posted, so each one is handled before the count is checked. Worked
// case: (100,100) only records; (110,100) is 10 pixels away and closes; (120,100) is 10 pixels
// from 110 and closes again, giving 2. In the slow drift, each step is at most 2 pixels from the
// previous report, even though the pointer ends 8 pixels from where it started.
TEST(SaverWindow, MouseMovesCloseOnlyBeyondTwoPixelsFromTheLastReport)
{
    const struct {
        const char* what;
        std::vector<POINT> moves;
        int closes;
    } cases[] = {
        {"first report only records, however far", {{500, 400}}, 0},
        {"2 pixels on both axes is tolerated", {{100, 100}, {102, 98}}, 0},
        {"3 pixels on one axis closes", {{100, 100}, {103, 100}}, 1},
        {"3 pixels vertically closes", {{100, 100}, {100, 97}}, 1},
        {"slow drift never closes", {{100, 100}, {102, 100}, {104, 100}, {106, 102}, {108, 104}}, 0},
        {"(0, 0) records nothing", {{100, 100}, {0, 0}, {50, 50}}, 1},
        {"after (0, 0) the next report only records", {{0, 0}, {300, 300}, {301, 301}}, 0},
        {"each qualifying move requests again", {{100, 100}, {110, 100}, {120, 100}}, 2},
    };
    // Each case gets a fresh, shown window, because moves made while the window is hidden only
    // record.
    for (const auto& c : cases) {
        ProbeSaver saver(&Application());
        saver.Show();
        for (const POINT& p : c.moves)
            SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        EXPECT_EQ(saver.closes, c.closes) << c.what;
    }
}

TEST(SaverWindow, MovesWhileHiddenOnlyRecord)
{
    ProbeSaver saver(&Application());
    // Handle() creates the window without showing it.
    saver.Handle();
    SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(saver.closes, 0);
    saver.Show();
    SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(210, 200));
    // Once the window is shown, a move 10 pixels from the last hidden report closes it.
    EXPECT_EQ(saver.closes, 1);
}

TEST(SaverWindow, FullScreenCoversTheScreenAndHidesThePointer)
{
    ProbeSaver saver(&Application());
    EXPECT_FALSE(saver.Preview());
    saver.Show();
    RECT r;
    GetWindowRect(saver.Handle(), &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_XVIRTUALSCREEN));
    EXPECT_EQ(r.top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    // The virtual screen may start at negative coordinates. The drawing origin undoes that offset:
    // a left edge of -1920 gives an origin x of 1920.
    EXPECT_EQ(saver.DrawOrigin().x, -r.left);
    EXPECT_EQ(saver.DrawOrigin().y, -r.top);
    EXPECT_EQ(saver.Cursor(), crNone);
    EXPECT_EQ(GetWindowLongA(saver.Handle(), GWL_STYLE) & (WS_POPUP | WS_CHILD | WS_CAPTION), WS_POPUP);
    EXPECT_EQ(GetWindowLongA(saver.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST(SaverWindow, KeyClickAndDeactivationCloseFullScreen)
{
    // Each act gets a new saver. Closes are counted only after the window is active and has
    // recorded the cursor's position in client coordinates, so the setup's own pointer move is not
    // counted. The check is at least one close, not exactly one.
    const auto closesAfter = [](auto&& act) {
        ProbeSaver saver(&Application());
        saver.Show();
        SetForegroundWindow(saver.Handle());
        SetCursorPos(640, 512);
        // Settled, the saver active and the pointer's place recorded: a close
        // counted from here on is the act's.
        POINT pointer{640, 512};
        ScreenToClient(saver.Handle(), &pointer);
        EXPECT_TRUE(WaitUntil([&] {
            const POINT recorded = saver.LastMousePos();
            return GetActiveWindow() == saver.Handle() && recorded.x == pointer.x && recorded.y == pointer.y;
        }));
        const int before = saver.closes;
        act(saver);
        // The wait pumps messages so the synthesized input reaches the window. If no close comes
        // before the deadline, the result is 0.
        WaitUntil([&] { return saver.closes > before; });
        return saver.closes - before;
    };
    EXPECT_GE(closesAfter([](ProbeSaver&) { test::SendKey(VK_ESCAPE); }), 1) << "Escape";
    EXPECT_GE(closesAfter([](ProbeSaver&) { test::SendKey('A'); }), 1) << "a letter";
    EXPECT_GE(closesAfter([](ProbeSaver&) { test::SendKey(VK_TAB); }), 1) << "Tab";
    EXPECT_GE(closesAfter([](ProbeSaver&) { test::SendClick(); }), 1) << "click";
    // The other window is destroyed when the lambda returns, after it has taken the activation.
    EXPECT_GE(closesAfter([](ProbeSaver&) {
                  const UniqueWindow other = CreateHost(100, 100);
                  SetForegroundWindow(other.Get());
                  SetActiveWindow(other.Get());
                  WaitUntil([&] { return GetActiveWindow() == other.Get(); });
              }),
              1)
        << "another window activated";
}

TEST(SaverWindow, PreviewIgnoresInputAndKeepsThePointer)
{
    const UniqueWindow host = CreateHost(152, 112);
    ProbeSaver saver(TForm::Parented{host.Get()});
    ASSERT_TRUE(saver.Preview());
    saver.Show();
    EXPECT_EQ(GetParent(saver.Handle()), host.Get());
    SetForegroundWindow(host.Get());
    for (WORD key : {WORD{VK_ESCAPE}, WORD{'A'}, WORD{VK_RETURN}})
        SendMessageA(saver.Handle(), WM_KEYDOWN, key, 0);
    SendMessageA(saver.Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    // An 80-pixel move like this one would close a full-screen saver.
    SendMessageA(saver.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));
    // A deactivation like this closes a full-screen saver but must not close the preview.
    SendMessageA(saver.Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    // The messages were handled as they were sent; what they left queued is
    // handled now.
    Application().ProcessMessages();
    EXPECT_EQ(saver.closes, 0);
    EXPECT_EQ(saver.Cursor(), crDefault);
}

// With no parent window, the form sizes itself to the virtual screen before Show, and a key closes
// it just as in full screen.
TEST(SaverWindow, ParentedToNoWindowIsFullScreen)
{
    ProbeSaver saver(TForm::Parented{nullptr});
    EXPECT_FALSE(saver.Preview());
    EXPECT_EQ(saver.Width(), GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(saver.Height(), GetSystemMetrics(SM_CYVIRTUALSCREEN));
    saver.Show();
    SendMessageA(saver.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(saver.closes, 1);
}

// The preview's child process: the saver window inside the host's window,
// shown modally until its showing ends.
int RunPreviewChild(HWND host)
{
    // Exit code 3 reports a construction or showing failure. Exit code 0 means ShowModal returned,
    // which the test expects once the host is destroyed.
    try {
        TScreenSaverForm saver(TForm::Parented{host});
        saver.ShowModal();
    } catch (const std::exception&) {
        return 3;
    }
    return 0;
}

// Kills and releases the child process whenever it was created, so a failed assertion leaves no
// stray process behind.
struct ChildProcess {
    PROCESS_INFORMATION info{};
    ~ChildProcess()
    {
        if (info.hProcess) {
            TerminateProcess(info.hProcess, 9);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

// The saver's window in the host once it shows there.
HWND FindSaverChild(HWND host)
{
    // Returns nullptr if no visible child of that class appears within the deadline.
    HWND child = nullptr;
    WaitUntil([&] {
        child = FindWindowExA(host, nullptr, "WindowsScreenSaverClass", nullptr);
        return child && IsWindowVisible(child);
    });
    return child;
}

TEST(SaverWindow, PreviewChildOfAnotherProcessEndsWithItsHost)
{
    UniqueWindow host = CreateHost(152, 112);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The host handle goes across as a decimal integer, which main parses back with stoull. Window
    // handles are valid system-wide.
    std::string command = "\"" + std::string(self) + "\" --preview-child " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(host.Get()));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ChildProcess child;
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &child.info));

    const HWND saver = FindSaverChild(host.Get());
    ASSERT_NE(saver, nullptr);
    // The exact style values are compared, not individual flags.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(saver, GWL_STYLE)), 0x52000000u);
    EXPECT_EQ(GetWindowLongA(saver, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetClassLongA(saver, GCL_STYLE), 0x080B);
    RECT r;
    GetWindowRect(saver, &r);
    EXPECT_EQ(r.right - r.left, 152);
    EXPECT_EQ(r.bottom - r.top, 112);
    // The host has no border, so its client origin is its window origin at (40, 40).
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 40);

    // Destroying the host must end the child within three seconds with status 0.
    host.Reset();
    EXPECT_EQ(WaitForSingleObject(child.info.hProcess, 3000), WAIT_OBJECT_0) << "the preview outlived its host";
    // The status starts at 1 so that a failed GetExitCodeProcess cannot pass as 0.
    DWORD status = 1;
    GetExitCodeProcess(child.info.hProcess, &status);
    EXPECT_EQ(status, 0u);
}

}
}

int main(int argc, char** argv)
{
    // Exactly two arguments starting with --preview-child run the preview instead of the tests.
    // This is checked before InitGoogleTest so googletest never sees the flag.
    if (argc == 3 && std::string(argv[1]) == "--preview-child")
        return kritz::RunPreviewChild(reinterpret_cast<HWND>(std::stoull(argv[2])));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
