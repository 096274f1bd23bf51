// What krz convert promises about files under faults, through the real
// program where it matters: nothing replaced that is no regular file,
// nothing left behind or exposed when a signal ends it, sizes from the file
// that was opened.
#include "Child.h"
#include "ConvertScratch.h"
#include "PosixFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kritz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ScratchDir;

// krz as a child process, its output thrown away.
class KrzProcess : public test::Child {
public:
    explicit KrzProcess(std::vector<std::string> args)
        : Child(WithKrz(std::move(args)))
    {
    }

    // Stops the program at a moment it holds a file open in `folder` other
    // than `except`, and returns that file's /proc link; empty when the
    // program ended first.
    std::string StopWithFileOpenIn(const fs::path& folder, const fs::path& except)
    {
        std::string open;
        // The file may be closed between a look and the stop: then it runs on.
        WaitUntil([&] {
            if (OpenIn(folder, except).empty() || !Stop())
                return false;
            open = OpenIn(folder, except);
            if (open.empty())
                Continue();
            return !open.empty();
        });
        return open;
    }

    // Sends `signal` to the stopped program and lets it take it.
    void SignalStopped(int signal)
    {
        Signal(signal);
        Continue();
    }

private:
    static std::vector<std::string> WithKrz(std::vector<std::string> args)
    {
        args.insert(args.begin(), KRZ_PATH);
        return args;
    }

    std::string OpenIn(const fs::path& folder, const fs::path& except) const
    {
        const fs::path fds = "/proc/" + std::to_string(Pid()) + "/fd";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fds, ec)) {
            const std::string target = fs::read_symlink(entry.path(), ec).string();
            if (target.starts_with(folder.string() + "/") && !target.starts_with(except.string()))
                return entry.path().string();
        }
        return {};
    }
};

// A source large enough that the program is caught in the middle of it.
void WriteLargeSource(const ScratchDir& dir)
{
    std::ofstream out(dir.Path() / "src.Krz", std::ios::binary);
    const std::vector<char> block(1 << 20, 0);
    for (int i = 0; i < 48; ++i)
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

TEST(KrzFiles, SignalsLeaveNoTemporaryAndTheDestinationAsItWas)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        ScratchDir dir;
        WriteLargeSource(dir);
        dir.Write("dest.Krz", {1, 2, 3});
        fs::permissions(dir.Path() / "dest.Krz", fs::perms::owner_read | fs::perms::owner_write);

        KrzProcess krz({"convert", dir / "src.Krz", dir / "dest.Krz"});
        const std::string temporary = krz.StopWithFileOpenIn(dir.Path(), dir.Path() / "src.Krz");
        ASSERT_FALSE(temporary.empty()) << "the conversion ended before it could be interrupted";
        struct stat status {};
        ASSERT_EQ(stat(temporary.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by its owner only while incomplete";

        krz.SignalStopped(signal);
        const int ended = krz.Wait();
        EXPECT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == signal) << signal;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"dest.Krz", "src.Krz"})) << signal;
        EXPECT_EQ(dir.Read("dest.Krz"), (Bytes{1, 2, 3})) << signal;
    }
}

TEST(KrzFiles, CompleteFileTakesTheDestinationsPermissions)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(24, 0));
    dir.Write("private.Krz", {1});
    fs::permissions(dir.Path() / "private.Krz", fs::perms::owner_read | fs::perms::owner_write);
    const mode_t mask = umask(022);
    for (const char* dest : {"private.Krz", "new.Krz"}) {
        KrzProcess krz({"convert", dir / "src.Krz", dir / dest});
        EXPECT_EQ(krz.Wait(), 0) << dest;
    }
    umask(mask);
    EXPECT_EQ(fs::status(dir.Path() / "private.Krz").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.Path() / "new.Krz").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(dir.Read("new.Krz"), Bytes(24, 0));
}

// A write the system cuts short fails with its reason, and leaves nothing.
TEST(KrzFiles, WriteBeyondTheFileSizeLimitSaysWhy)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(12 * 1000, 0));
    test::Child krz({KRZ_PATH, "convert", dir / "src.Krz", dir / "dest.Krz"},
                    {.captureOutput = true, .fileSizeLimit = 512});
    const int status = krz.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(krz.Output(), "Unable to complete the conversion: cannot write '" + dir / "dest.Krz" + "': File too large\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"src.Krz"}));
}

// Replacing a pipe or a device by a file would break whatever uses it.
TEST(KrzFiles, DestinationThatIsNoRegularFileIsRefused)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(24, 0));
    ASSERT_EQ(mkfifo((dir / "pipe.Krz").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "folder.Krz");
    fs::create_symlink(dir.Path() / "pipe.Krz", dir.Path() / "to-pipe.Krz");
    for (const char* dest : {"pipe.Krz", "folder.Krz", "to-pipe.Krz"}) {
        KrzProcess krz({"convert", dir / "src.Krz", dir / dest});
        EXPECT_EQ(WEXITSTATUS(krz.Wait()), 1) << dest;
    }
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "pipe.Krz"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "to-pipe.Krz"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.Krz", "pipe.Krz", "src.Krz", "to-pipe.Krz"}));
}

// A dangling link is a name for a file yet to be made: the file is made.
TEST(KrzFiles, DanglingLinkGetsItsTargetCreated)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(12, 0));
    fs::create_symlink("made.Krz", dir.Path() / "link.Krz");
    KrzProcess krz({"convert", dir / "src.Krz", dir / "link.Krz"});
    EXPECT_EQ(krz.Wait(), 0);
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.Krz"));
    EXPECT_EQ(dir.Read("made.Krz"), Bytes(12, 0));
}

// Files that report no size but hold data are read to their end.
TEST(KrzFiles, FileOfUnknownSizeIsReadToItsEnd)
{
    std::ifstream version("/proc/version", std::ios::binary);
    const Bytes text((std::istreambuf_iterator<char>(version)), std::istreambuf_iterator<char>());
    ASSERT_EQ(fs::file_size("/proc/version"), 0u);
    ASSERT_GE(text.size(), 12u);

    ScratchDir dir;
    KrzProcess krz({"convert", "/proc/version", dir / "dest.Krz"});
    EXPECT_EQ(krz.Wait(), 0);
    EXPECT_EQ(fs::file_size(dir.Path() / "dest.Krz"), text.size() / 12 * 12);
}

// The size is the opened file's, whatever its name names by now.
TEST(KrzFiles, SizeAndDataComeFromTheOpenedFile)
{
    ScratchDir dir;
    dir.Write("src.Krz", Bytes(36, 7));
    dir.Write("other.Krz", Bytes(12, 9));
    PosixFiles files;
    const auto source = files.OpenSource(dir / "src.Krz");
    fs::rename(dir.Path() / "other.Krz", dir.Path() / "src.Krz");
    EXPECT_EQ(source->Size(), 36u);
    Bytes read(36);
    EXPECT_EQ(source->Read(read), 36u);
    EXPECT_EQ(read, Bytes(36, 7));
}

}
}
