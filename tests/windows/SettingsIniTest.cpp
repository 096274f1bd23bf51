// The settings file through the real private-profile functions, in the
// Windows directory of the test prefix.
#include "Exceptions.h"
#include "SaverFiles.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace kritz {
namespace {

using saver::IniSettings;
using saver::SettingsPath;

// RemoveDirectoryA is needed because the failed-write test puts a directory at the settings path.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { Remove(); }
    void TearDown() override { Remove(); }
    static void Remove()
    {
        DeleteFileA(SettingsPath().c_str());
        RemoveDirectoryA(SettingsPath().c_str());
    }
    // Reads the key directly, bypassing IniSettings. "<missing>" marks an absent key, and the
    // 64-byte buffer cuts longer values to 63 characters.
    static std::string Raw(const char* key)
    {
        char value[64];
        GetPrivateProfileStringA("Screen Saver", key, "<missing>", value, sizeof value, SettingsPath().c_str());
        return value;
    }
};

TEST_F(SettingsFile, LivesInTheWindowsDirectory)
{
    char directory[MAX_PATH];
    GetWindowsDirectoryA(directory, MAX_PATH);
    EXPECT_EQ(SettingsPath(), std::string(directory) + "\\Kritz.Ini");
}

TEST_F(SettingsFile, MissingFileGivesTheDefaults)
{
    IniSettings ini(SettingsPath());
    // Non-default starting values show that ReadSettings overwrote both fields.
    SaverSettings settings{"stale", false};
    ReadSettings(ini, settings);
    EXPECT_EQ(settings.fileName, "KritzSS.Krz");
    EXPECT_TRUE(settings.averagedDelays);
}

TEST_F(SettingsFile, SavedSettingsReadBackAndLeaveTheRestOfTheFile)
{
    // A key in another section is written first and checked last, to prove that saving does not
    // rewrite the whole file.
    WritePrivateProfileStringA("Other", "Key", "kept", SettingsPath().c_str());
    IniSettings ini(SettingsPath());
    WriteSettings(ini, "My Drawing.Krz", false);
    EXPECT_EQ(Raw("FileName"), "My Drawing.Krz");
    EXPECT_EQ(Raw("Averaged Delays"), "0");

    SaverSettings settings;
    ReadSettings(ini, settings);
    EXPECT_EQ(settings.fileName, "My Drawing.Krz");
    EXPECT_FALSE(settings.averagedDelays);

    char other[16];
    GetPrivateProfileStringA("Other", "Key", "", other, sizeof other, SettingsPath().c_str());
    EXPECT_STREQ(other, "kept");
}

// A blank name leaves FileName as it was, while Averaged Delays is still written. An empty name
// after "Mine.Krz" keeps "Mine.Krz" but stores "0" for the flag.
TEST_F(SettingsFile, BlankNameLeavesTheKeyAsItWas)
{
    IniSettings ini(SettingsPath());
    WriteSettings(ini, "  \t ", true);
    EXPECT_EQ(Raw("FileName"), "<missing>");
    EXPECT_EQ(Raw("Averaged Delays"), "1");

    WriteSettings(ini, "Mine.Krz", true);
    WriteSettings(ini, "", false);
    EXPECT_EQ(Raw("FileName"), "Mine.Krz");
    EXPECT_EQ(Raw("Averaged Delays"), "0");
}

TEST_F(SettingsFile, LongValuesReadAsTheirFirst1023Characters)
{
    std::string name(1500, 'k');
    // Index 1022 is the last character kept. A read cut one character shorter would lose the 'L'
    // and fail.
    name[1022] = 'L';
    ASSERT_TRUE(WritePrivateProfileStringA("Screen Saver", "FileName", name.c_str(), SettingsPath().c_str()));
    IniSettings ini(SettingsPath());
    EXPECT_EQ(ini.ReadString("Screen Saver", "FileName", "KritzSS.Krz"), name.substr(0, 1023));
}

TEST_F(SettingsFile, AFailedWriteNamesTheFile)
{
    // A directory at the settings path makes the write fail.
    ASSERT_TRUE(CreateDirectoryA(SettingsPath().c_str(), nullptr));
    IniSettings ini(SettingsPath());
    try {
        WriteSettings(ini, "Mine.Krz", true);
        // Reached only if WriteSettings returned without throwing.
        FAIL() << "the write did not fail";
    } catch (const win::EIniFileException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + SettingsPath());
    }
}

}
}
