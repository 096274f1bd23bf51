// KritzSetup.exe as an administrator runs it, silently, in a Wine prefix made
// afresh for these tests (tests/windows/installer-test): what it puts where,
// the installed screen saver at work, an upgrade over it, and the uninstaller
// the system runs. The cases build on each other and run in this order.
#include "Handles.h"
#include "ProgramWindows.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace kritz {
namespace {

using namespace test;

constexpr const char* UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kritz";
constexpr const char* DesktopKey = "Control Panel\\Desktop";

std::string Folder(int csidl)
{
    char path[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

const std::string Windows = Folder(CSIDL_WINDOWS);
const std::string Saver = Folder(CSIDL_SYSTEM) + "\\KritzPlay.scr";
const std::string Settings = Windows + "\\Kritz.Ini";
const std::string ProgramFolder = Folder(CSIDL_PROGRAM_FILES) + "\\Kritz";
const std::string MenuFolder = Folder(CSIDL_COMMON_PROGRAMS) + "\\Kritz";

// Everything the installer puts in place, the settings file apart.
const std::vector<std::string> InstalledFiles = {
    Saver,
    Windows + "\\KritzSS.Krz",
    Windows + "\\KritzSSx.Krz",
    ProgramFolder + "\\KritzCvt.exe",
    ProgramFolder + "\\krz.exe",
    ProgramFolder + "\\ReadMe.txt",
    ProgramFolder + "\\Uninstall.exe",
    MenuFolder + "\\Kritz Converter.lnk",
    MenuFolder + "\\Kritz Screen Saver Settings.lnk",
};

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::string> RegString(HKEY root, const char* key, const char* name)
{
    char value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueA(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(value);
}

std::optional<DWORD> RegDword(HKEY root, const char* key, const char* name)
{
    DWORD value = 0, size = sizeof value;
    if (RegGetValueA(root, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::string SettingsKey(const char* key)
{
    char value[256] = {};
    GetPrivateProfileStringA("Screen Saver", key, "<missing>", value, sizeof value, Settings.c_str());
    return value;
}

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct KernelHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE h) { CloseHandle(h); }
};
using UniqueKernelHandle = win::UniqueHandle<KernelHandleTraits>;

// The processes whose parent is `parent`.
std::vector<DWORD> ChildrenOf(DWORD parent)
{
    std::vector<DWORD> children;
    const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ParentProcessID == parent)
            children.push_back(entry.th32ProcessID);
    }
    return children;
}

// Runs a command line as the system would and waits for the program and for
// any program it started (an uninstaller goes on from a copy of itself, so
// that it can delete the original); its exit status, or -1.
long RunToTheEnd(const std::string& commandLine)
{
    // A quoted program name, then its arguments.
    const std::size_t close = commandLine.find('"', 1);
    EXPECT_TRUE(commandLine.starts_with('"') && close != std::string::npos) << commandLine;
    const Program program(commandLine.substr(1, close - 1), commandLine.substr(std::min(close + 2, commandLine.size())));
    EXPECT_TRUE(program.started) << commandLine << ": error " << program.startError;
    const long status = program.ExitWithin(60000);
    for (DWORD child : ChildrenOf(program.Id())) {
        const UniqueKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, child));
        if (process) {
            EXPECT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0) << commandLine;
        }
    }
    return status;
}

long Install() { return RunToTheEnd("\"" KRITZ_SETUP_PATH "\" /S"); }

struct Shortcut {
    std::string target;
    std::string arguments;
};

std::optional<Shortcut> ReadShortcut(const std::string& path)
{
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    std::optional<Shortcut> read;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        const std::wstring wide(path.begin(), path.end());
        char target[MAX_PATH] = {}, arguments[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)) &&
            SUCCEEDED(link->GetPath(target, sizeof target, nullptr, 0)) &&
            SUCCEEDED(link->GetArguments(arguments, sizeof arguments)))
            read = Shortcut{target, arguments};
        file->Release();
    }
    link->Release();
    return read;
}

// The pixels of the window's top-left corner in colours, neither white nor
// black: the sample's first strokes are in colours, and a window its program
// has not painted yet shows black.
std::size_t ColouredPixels(HWND window, int width, int height)
{
    const win::WindowDC screen(window);
    const win::MemoryDC memory(CreateCompatibleDC(screen.Get()));
    void* bits = nullptr;
    const win::UniqueBitmap bitmap = win::CreateTopDownDib(memory.Get(), width, height, bits);
    const win::SelectedObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), 0, 0, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    return static_cast<std::size_t>(std::count_if(pixels, pixels + width * height, [](std::uint32_t p) {
        const std::uint32_t colour = p & 0xFFFFFF;
        return colour != 0xFFFFFF && colour != 0;
    }));
}

class Installer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(Installer, SilentInstallPutsEverythingInPlace)
{
    ASSERT_FALSE(Exists(Settings)) << "a fresh prefix";
    ASSERT_EQ(Install(), 0);
    for (const std::string& file : InstalledFiles)
        EXPECT_TRUE(Exists(file)) << file;

    // Made with the defaults; the Users group's right to modify it is given
    // by icacls, which Wine has only as a dummy.
    EXPECT_EQ(SettingsKey("FileName"), "KritzSS.Krz");
    EXPECT_EQ(SettingsKey("Averaged Delays"), "1");

    const auto converter = ReadShortcut(MenuFolder + "\\Kritz Converter.lnk");
    ASSERT_TRUE(converter);
    EXPECT_EQ(_stricmp(converter->target.c_str(), (ProgramFolder + "\\KritzCvt.exe").c_str()), 0) << converter->target;
    const auto settings = ReadShortcut(MenuFolder + "\\Kritz Screen Saver Settings.lnk");
    ASSERT_TRUE(settings);
    EXPECT_EQ(_stricmp(settings->target.c_str(), Saver.c_str()), 0) << settings->target;
    EXPECT_EQ(settings->arguments, "/c");

    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName"), "Kritz");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "Publisher"), "The Kritz project");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayVersion"), KRITZ_VERSION);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "InstallLocation"), ProgramFolder);
    const std::string uninstaller = "\"" + ProgramFolder + "\\Uninstall.exe\"";
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString"), uninstaller);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "QuietUninstallString"), uninstaller + " /S");
    // In KiB: the programs themselves take more than a megabyte.
    EXPECT_GT(RegDword(HKEY_LOCAL_MACHINE, UninstallKey, "EstimatedSize").value_or(0), 1024u);

    const auto selected = RegString(HKEY_CURRENT_USER, DesktopKey, "SCRNSAVE.EXE");
    ASSERT_TRUE(selected) << "Kritz is the installing user's screen saver";
    EXPECT_EQ(_stricmp(selected->c_str(), Saver.c_str()), 0) << *selected;
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    EXPECT_TRUE(active);
}

TEST_F(Installer, TheInstalledSaverReplaysTheSampleAndItsSettingsSave)
{
    {
        const Program saver(Saver, "/s");
        const HWND window = WaitForWindow(saver, [](HWND w) { return ClassOf(w) == "TfrmMain"; });
        ASSERT_NE(window, nullptr) << "no replay window: error " << saver.startError;
        // The sample draws within 640 x 480 from its first strokes on.
        EXPECT_TRUE(WaitUntil([&] { return ColouredPixels(window, 640, 480) > 500; }));
        EXPECT_EQ(WindowOf(saver, IsSystemDialog), nullptr) << "the installed drawing loaded";
        ASSERT_TRUE(WaitUntil([&] { return TakesKeys(window); })) << "the saver has the keyboard";
        SendKey(VK_SPACE);
        EXPECT_EQ(saver.ExitWithin(3000), 0);
    }
    const Program options(Saver, "/c");
    const HWND dialog = WaitForWindow(options, "TdlgOptions", "Kritz Screen Saver Options");
    ASSERT_NE(dialog, nullptr);
    // The drawing's name, above the group of the player's settings.
    const HWND group = FindControl(dialog, "Button", "Replay");
    const HWND edit = FindControl(dialog, [group](HWND w) { return ClassOf(w) == "Edit" && !IsChild(group, w); });
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Mine.Krz"));
    PostMessageA(FindControl(dialog, "Button", "OK"), BM_CLICK, 0, 0);
    EXPECT_EQ(options.ExitWithin(3000), 0);
    EXPECT_EQ(WindowOf(options, IsSystemDialog), nullptr) << "no error saving the settings";
    EXPECT_EQ(SettingsKey("FileName"), "Mine.Krz");
}

// Over an earlier version: every file is replaced, the settings stay, and the
// system lists Kritz once, at this version.
TEST_F(Installer, ASecondInstallUpgradesInPlace)
{
    const std::string converter = ProgramFolder + "\\KritzCvt.exe";
    const std::string built = Contents(converter);
    for (const std::string& file : {Saver, converter})
        std::ofstream(file, std::ios::binary) << "an earlier version";
    WritePrivateProfileStringA("Screen Saver", "FileName", "Mine.Krz", Settings.c_str());
    RegSetKeyValueA(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayVersion", REG_SZ, "0.0", 4);

    ASSERT_EQ(Install(), 0);
    EXPECT_EQ(Contents(converter), built);
    EXPECT_GT(Contents(Saver).size(), 1000u);
    EXPECT_EQ(SettingsKey("FileName"), "Mine.Krz");
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayVersion"), KRITZ_VERSION);
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, UninstallKey, "InstallLocation"), ProgramFolder);
}

TEST_F(Installer, SilentUninstallLeavesNothingOfOursButTheSettings)
{
    const std::string added = Windows + "\\Mine.Krz";
    std::ofstream(added, std::ios::binary) << std::string(24, '\0');
    const auto quiet = RegString(HKEY_LOCAL_MACHINE, UninstallKey, "QuietUninstallString");
    ASSERT_TRUE(quiet);

    EXPECT_EQ(RunToTheEnd(*quiet), 0);
    for (const std::string& file : InstalledFiles)
        EXPECT_FALSE(Exists(file)) << file;
    EXPECT_FALSE(Exists(ProgramFolder));
    EXPECT_FALSE(Exists(MenuFolder));
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_FALSE(RegString(HKEY_CURRENT_USER, DesktopKey, "SCRNSAVE.EXE")) << "no screen saver that is gone";

    EXPECT_EQ(SettingsKey("FileName"), "Mine.Krz");
    EXPECT_TRUE(Exists(added));
}

}
}
