// The Win32 layer's own promises: the application's title and default error
// report, the timer, the file stream's sharing, the programs' manifest.
#include "Application.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "TestWindows.h"
#include "Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace kritz::win {
namespace {

// The program file's name without its extension, with the first letter kept capital and every
// other letter lowered, so the "T" of "Tests" comes out small.
TEST(Layer, TitleIsTheProgramNameInWordCase)
{
    EXPECT_EQ(Application().Title(), "Layertests");  // the program file is LayerTests.exe
}

// Waits for a message box with the caption, reads its text and presses OK.
struct MessageBoxWatcher {
    // The thread starts at once and polls up to 500 times, 10 ms apart, which is about five
    // seconds, stopping after the first box it finds. The caption is captured by value because the
    // parameter ends with the constructor.
    explicit MessageBoxWatcher(std::string caption)
        : thread([this, caption] {
            for (int i = 0; i < 500 && !seen; ++i) {
                // "#32770" is the window class of standard dialogs, message boxes among them.
                if (HWND box = FindWindowA("#32770", caption.c_str())) {
                    char body[256] = {};
                    GetDlgItemTextA(box, 0xFFFF, body, sizeof body);
                    text = body;
                    seen = true;
                    // Posted rather than sent, so the watcher thread never waits on the box's own
                    // thread.
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                }
                Sleep(10);
            }
        })
    {
    }
    // Joining here means the thread never outlives the fields it writes. The test may join first,
    // hence the joinable check.
    ~MessageBoxWatcher()
    {
        if (thread.joinable())
            thread.join();
    }
    std::atomic<bool> seen{false};
    std::string text;
    // Declared last because members are built in declaration order: `seen` and `text` exist before
    // the thread can touch them.
    std::thread thread;
};

TEST(Layer, AnErrorEscapingAHandlerIsReportedAndTheLoopGoesOn)
{
    // Started before the timer, so it is already polling when the error's box appears.
    MessageBoxWatcher watcher(Application().Title());
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&] {
        // Only the first tick throws. Reaching three ticks shows the loop kept dispatching after
        // the report.
        if (++ticks == 1)
            throw EReadError("'1 024' is not a valid integer value");
    };
    timer.SetInterval(10);
    timer.SetEnabled(true);
    test::WaitUntil([&] { return ticks >= 3; });
    timer.SetEnabled(false);
    // Join before reading `text`, which is not atomic.
    watcher.thread.join();
    ASSERT_TRUE(watcher.seen);
    // The report adds a full stop to the exception's message.
    EXPECT_EQ(watcher.text, "'1 024' is not a valid integer value.");
    EXPECT_GE(ticks, 3) << "the timer stopped after the error";
}

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path = std::string(dir) + "kritz-layer-test.Krz";
    }
    void TearDown() override { DeleteFileA(path.c_str()); }
    std::string path;
};

TEST_F(FileStreamTest, ReadsWhatWasWrittenAndHonoursShareModes)
{
    {
        TFileStream out(path, fmCreate);
        const std::vector<std::uint8_t> bytes(30, 5);
        out.Write(bytes);
        // The writer is still open in this block.
        EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareDenyNone), EFOpenError) << "fmCreate shares nothing";
    }
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_TRUE(in.IsDiskFile());
    EXPECT_EQ(in.Size(), 30u);
    EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite)) << "others may read";
    EXPECT_THROW(TFileStream(path, fmOpenWrite | fmShareDenyNone), EFOpenError) << "but not write";
    // A create against an open file fails as a create error, not an open error.
    EXPECT_THROW(TFileStream(path, fmCreate), EFCreateError);

    // The buffer is larger than the file, so the read stops at the file's end and reports the 30
    // bytes there are.
    std::vector<std::uint8_t> back(40);
    ASSERT_EQ(ReadFully(in.Handle(), back), 30u);
    back.resize(30);
    EXPECT_EQ(back, std::vector<std::uint8_t>(30, 5));
}

TEST_F(FileStreamTest, MissingFileIsAnOpenErrorNamingIt)
{
    try {
        TFileStream in(path, fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        // `rfind` from position 0 is a prefix test: the message begins with this text and may go
        // on.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\".", 0), 0u) << e.what();
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
    }
}

TEST(Layer, ProgramsDeclarePerMonitorDpiAwareness)
{
    for (const char* program : {KRITZ_PLAY_PATH, KRITZ_CVT_PATH}) {
        // Loaded as data only, so no code of the program runs, and a .scr loads as readily as an
        // .exe.
        const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << program;
        // Resource type 24 and name 1 are the manifest type and the ID of an executable's own
        // manifest.
        const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
        ASSERT_NE(found, nullptr) << program;
        const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                                   SizeofResource(module, found));
        EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos) << program;
        FreeLibrary(module);
    }
}

}
}
