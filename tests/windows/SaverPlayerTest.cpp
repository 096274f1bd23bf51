// KritzPlay.scr with the player's settings, as the system starts it: a
// fitted, faster replay holding its finished picture shows what krz render
// --fit draws; a folder plays drawing after drawing; a settings file with
// only the original keys draws at the recorded size, as it always did; a
// drawing made in the page's Draw mode plays as krz render draws it.
#include "Handles.h"
#include "PngReader.h"
#include "ProgramWindows.h"
#include "RecordIo.h"
#include "SettingsRules.h"
#include "TestWindows.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kritz {
namespace {

using saver::SettingsPath;
using test::Program;
using test::WaitUntil;

constexpr COLORREF Red = 0x0000FF;
constexpr COLORREF Blue = 0xFF0000;
constexpr COLORREF Green = 0x00FF00;
constexpr std::uint32_t White = 0xFFFFFF;

std::string WindowsFile(const std::string& name) { return std::string(DirectoryPart(SettingsPath())) + name; }

void WriteAnimation(const std::string& path, const std::vector<DrawRecord>& records)
{
    StdFile file(path, StdFile::Mode::Write);
    WriteRecords(file, records);
    file.Close();
}

// A square of `color`, then a pause of `pauseMs`.
std::vector<DrawRecord> Square(COLORREF color, std::uint32_t pauseMs)
{
    return {
        DrawRecord(GroupId::grPen, ActionId::acColors).Set(ColorsRecord{color, color}),
        DrawRecord(GroupId::grShape, ActionId::acRectangle).Set(BoxLayout{100, 100, 300, 300}),
        DrawRecord(GroupId::grPause, ActionId::acPause).Set(PauseRecord{pauseMs}),
    };
}

void WriteSettings(const std::vector<std::pair<const char*, std::string>>& keys)
{
    for (const auto& [key, value] : keys)
        WritePrivateProfileStringA("Screen Saver", key, value.c_str(), SettingsPath().c_str());
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // colour words, 0x00BBGGRR
};

// What krz.exe render draws of the drawing's finished picture.
Picture KrzRender(const std::string& drawing, const std::string& sizeArguments)
{
    const std::string png = WindowsFile("Expected.png");
    const Program krz(KRZ_PATH, "render \"" + drawing + "\" -o \"" + png + "\" --force " + sizeArguments);
    EXPECT_EQ(krz.ExitWithin(60000), 0) << "krz render " << sizeArguments;
    Picture picture;
    int channels = 0;
    stbi_uc* rgb = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3);
    if (rgb) {
        picture.pixels = test::RgbWords(rgb, picture.width, picture.height);
        stbi_image_free(rgb);
    }
    DeleteFileA(png.c_str());
    return picture;
}

// The primary monitor's size as krz takes it, WIDTHxHEIGHT.
std::string PrimaryMonitorSize()
{
    return std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
}

// The primary monitor's part of the saver's window, as colour words.
Picture PrimaryMonitorOf(HWND window)
{
    Picture shot{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), {}};
    // The window covers the virtual screen, whose top-left corner may lie
    // left of and above the primary monitor's.
    const int left = -GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = -GetSystemMetrics(SM_YVIRTUALSCREEN);
    const win::WindowDC screen(window);
    const win::MemoryDC memory(CreateCompatibleDC(screen.Get()));
    void* bits = nullptr;
    const win::UniqueBitmap bitmap = win::CreateTopDownDib(memory.Get(), shot.width, shot.height, bits);
    const win::SelectedObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, shot.width, shot.height, screen.Get(), left, top, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height));
    // A DIB section keeps 0x00RRGGBB.
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = (words[i] & 0xFFu) << 16 | (words[i] & 0xFF00u) | (words[i] >> 16 & 0xFFu);
    return shot;
}

// The share of the primary monitor's pixels that are as `expected` shows
// them, placed at its top-left corner, and white beyond it: the fidelity
// test's measure of GDI against the renderer.
double IdenticalPercent(const Picture& shot, const Picture& expected)
{
    std::size_t identical = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x < expected.width && y < expected.height;
            const std::uint32_t want =
                inside ? expected.pixels[static_cast<std::size_t>(y) * expected.width + x] : White;
            identical += (shot.pixels[static_cast<std::size_t>(y) * shot.width + x] & 0xFFFFFF) == want;
        }
    return 100.0 * static_cast<double>(identical) / static_cast<double>(shot.pixels.size());
}

// Waits until the full-screen saver shows `expected` by the fidelity test's
// rule, and prints the share of identical pixels it reached.
void ExpectScreenShows(const Program& saver, const Picture& expected, const char* what, int deadlineMs)
{
    ASSERT_FALSE(expected.pixels.empty()) << what;
    const HWND window = test::WaitForWindow(saver, [](HWND w) { return test::ClassOf(w) == "TfrmMain"; });
    ASSERT_NE(window, nullptr) << what;
    double percent = 0;
    WaitUntil([&] { return (percent = IdenticalPercent(PrimaryMonitorOf(window), expected)) >= 99.9; },
              deadlineMs);
    std::printf("saver %-28s %9.5f %% identical pixels of %d x %d\n", what, percent, GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(percent, 99.9) << what;
}

class SaverPlayer : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        for (const char* name : {"Kritz.Ini", "Custom.Krz", "Expected.png"})
            DeleteFileA(WindowsFile(name).c_str());
        std::error_code ignored;
        std::filesystem::remove_all(WindowsFile("Player Drawings"), ignored);
    }
};

TEST_F(SaverPlayer, AFittedFasterReplayHoldsWhatKrzRenderFitDraws)
{
    const std::string sample = WindowsFile("Custom.Krz");
    CopyFileA(KRITZ_SAMPLES_DIR "/KritzSS.Krz", sample.c_str(), FALSE);
    const Picture expected = KrzRender(sample, "--fit " + PrimaryMonitorSize());
    ASSERT_EQ(expected.width, GetSystemMetrics(SM_CXSCREEN));
    WriteSettings({{"FileName", "Custom.Krz"}, {"Fit To Screen", "1"}, {"Speed", "40"},
                   {"Longest Pause", "100"}, {"Hold End", "600000"}});
    const Program saver(KRITZ_PLAY_PATH, "/s");
    ExpectScreenShows(saver, expected, "fitted, held", 60000);
}

TEST_F(SaverPlayer, AnOldSettingsFileDrawsAtTheRecordedSize)
{
    WriteAnimation(WindowsFile("Custom.Krz"), Square(Red, 600000));
    const Picture expected = KrzRender(WindowsFile("Custom.Krz"), "");
    ASSERT_EQ(expected.width, 640);
    WriteSettings({{"FileName", "Custom.Krz"}, {"Averaged Delays", "0"}});
    const Program saver(KRITZ_PLAY_PATH, "/s");
    ExpectScreenShows(saver, expected, "old settings file", 20000);
}

// A drawing recorded by the page's Draw mode, at its recorded pace and size,
// its finished picture held. Its fill of the background reaches the edges
// of the screen, as krz render draws it on a canvas of the screen's size.
TEST_F(SaverPlayer, ADrawingMadeInThePageShowsWhatKrzRenderDraws)
{
    const std::string drawing = WindowsFile("Custom.Krz");
    CopyFileA(KRITZ_DRAWINGS_DIR "/drawn-in-page.Krz", drawing.c_str(), FALSE);
    const Picture expected = KrzRender(drawing, "--size " + PrimaryMonitorSize());
    ASSERT_EQ(expected.width, GetSystemMetrics(SM_CXSCREEN));
    WriteSettings({{"FileName", "Custom.Krz"}, {"Averaged Delays", "0"}, {"Hold End", "600000"}});
    const Program saver(KRITZ_PLAY_PATH, "/s");
    ExpectScreenShows(saver, expected, "drawn in the page", 20000);
}

TEST_F(SaverPlayer, AFolderPlaysEachDrawingInTurn)
{
    const std::string folder = WindowsFile("Player Drawings");
    std::filesystem::create_directory(folder);
    WriteAnimation(folder + "\\a.Krz", Square(Red, 300));
    WriteAnimation(folder + "\\b.Krz", Square(Blue, 300));
    WriteAnimation(folder + "\\c.Krz", Square(Green, 300));
    WriteSettings({{"FileName", "Missing.Krz"}, {"Folder", "Player Drawings"}, {"Averaged Delays", "0"}});
    const Program saver(KRITZ_PLAY_PATH, "/s");
    const HWND window = test::WaitForWindow(saver, [](HWND w) { return test::ClassOf(w) == "TfrmMain"; });
    ASSERT_NE(window, nullptr);
    const auto middle = [&] {
        const win::WindowDC dc(window);
        return GetPixel(dc.Get(), 200 - GetSystemMetrics(SM_XVIRTUALSCREEN), 200 - GetSystemMetrics(SM_YVIRTUALSCREEN));
    };
    // Each drawing in the order of names, and the folder once more after
    // the last.
    std::vector<COLORREF> seen;
    WaitUntil([&] {
        // The window is black before its first paint, and white between drawings.
        const COLORREF now = middle();
        if ((now == Red || now == Blue || now == Green) && (seen.empty() || seen.back() != now))
            seen.push_back(now);
        return seen.size() >= 4;
    }, 20000);
    EXPECT_EQ(seen, (std::vector<COLORREF>{Red, Blue, Green, Red}));
}

}
}
