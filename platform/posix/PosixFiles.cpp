#include "PosixFiles.h"

#include "RecordIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

namespace kritz {

namespace fs = std::filesystem;

namespace {

// "cannot <what> '<path>': <the system's reason>".
IoError Failure(const std::string& what, const std::string& path, int error = errno)
{
    return IoError("cannot " + what + " '" + path + "': " + std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closes and reports whether the system took every byte.
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd;
};

// ---- the temporary's name, for the program's signal handlers

// At most one replacement in a process has a named temporary at a time; its
// name is kept here, where a signal handler may read it, on whichever thread
// it runs.
char s_pendingPath[4096];
std::atomic<bool> s_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads it");

// While it lives, RemovePendingReplacement removes the temporary.
class PendingName {
public:
    explicit PendingName(const std::string& path)
    {
        if (path.size() >= sizeof s_pendingPath)
            throw IoError("the name of the temporary file is too long: '" + path + "'");
        s_pending.store(false);
        std::memcpy(s_pendingPath, path.c_str(), path.size() + 1);
        s_pending.store(true);
    }
    ~PendingName() { s_pending.store(false); }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
};

// ---- reading and writing whole blocks

std::size_t ReadFully(int fd, std::span<std::uint8_t> into, const std::string& path)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = ::read(fd, into.data() + done, into.size() - done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Failure("read", path);
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void WriteFully(int fd, std::span<const std::uint8_t> bytes, const std::string& path)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw Failure("write", path);
        }
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
}

class PosixSource final : public SourceFile {
public:
    PosixSource(FileDescriptor file, std::string path)
        : m_file(std::move(file))
        , m_path(std::move(path))
    {
    }

    // Of the file that was opened, whatever its name names by now.
    std::uint64_t Size() override
    {
        struct stat status {};
        if (::fstat(m_file.Get(), &status) != 0)
            throw Failure("tell the size of", m_path);
        return static_cast<std::uint64_t>(status.st_size);
    }

    std::size_t Read(std::span<std::uint8_t> into) override { return ReadFully(m_file.Get(), into, m_path); }

private:
    FileDescriptor m_file;
    std::string m_path;
};

// The mode a file created now gets: 0666 less the process's mask, which can
// only be read by setting it.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name for the temporary that tells a person what it was for.
std::string TemporaryName(const std::string& destinationName)
{
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~krz%08llx.tmp", static_cast<unsigned long long>(random() & 0xFFFFFFFF));
    return destinationName.substr(0, 200) + suffix;
}

class PosixReplacement final : public Replacement {
public:
    // `temporary` is the file's name in the folder, or empty while it has none.
    PosixReplacement(FileDescriptor folder, std::string folderPath, std::string name, FileDescriptor file,
                     std::string temporary, std::optional<struct stat> existing)
        : m_folder(std::move(folder))
        , m_folderPath(std::move(folderPath))
        , m_name(std::move(name))
        , m_destination(Inside(m_name))
        , m_file(std::move(file))
        , m_temporary(std::move(temporary))
        , m_existing(existing)
    {
        if (!m_temporary.empty())
            m_pending.emplace(Inside(m_temporary));
    }

    ~PosixReplacement() override
    {
        m_file.Reset();
        if (!m_temporary.empty())
            ::unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
    }

    void Write(std::span<const std::uint8_t> bytes) override
    {
        WriteFully(m_file.Get(), bytes, m_destination);
        m_written += bytes.size();
        StartWriteback();
    }

    void Seek(std::uint64_t offset) override
    {
        if (offset > static_cast<std::uint64_t>(INT64_MAX) || ::lseek(m_file.Get(), static_cast<off_t>(offset), SEEK_SET) < 0)
            throw Failure("write", m_destination);
        m_written = offset;
        m_writebackFrom = std::min(m_writebackFrom, offset);
    }

    void Commit() override
    {
        // Until now only the owner could read it; now it may be what the
        // destination was, or what a new file would be.
        const mode_t mode = m_existing ? m_existing->st_mode & 07777 : NewFileMode();
        if (::fchmod(m_file.Get(), mode) != 0)
            throw Failure("set the permissions of", m_destination);
        if (m_existing && (m_existing->st_uid != ::geteuid() || m_existing->st_gid != ::getegid())) {
            // Only a privileged process may give a file away; others keep it.
            [[maybe_unused]] const int ignored = ::fchown(m_file.Get(), m_existing->st_uid, m_existing->st_gid);
        }
        if (::fsync(m_file.Get()) != 0)
            throw Failure("write", m_destination);
        if (m_temporary.empty())
            GiveName();
        if (!m_file.Close())
            throw Failure("write", m_destination);
        RefuseSpecialDestination();
        if (::renameat(m_folder.Get(), m_temporary.c_str(), m_folder.Get(), m_name.c_str()) != 0)
            throw Failure("replace", m_destination);
        m_temporary.clear();
        m_pending.reset();
        // The new name reaches the disk with the folder. The file is in place
        // whatever this says, so a folder that cannot be synced is no failure.
        ::fsync(m_folder.Get());
    }

private:
    std::string Inside(const std::string& name) const { return (fs::path(m_folderPath) / name).string(); }

    // The disk starts on what is written while the rest is converted, so
    // that the sync before the rename waits for the last part only.
    void StartWriteback()
    {
#ifdef SYNC_FILE_RANGE_WRITE
        constexpr std::uint64_t Window = 8 << 20;
        if (m_written - m_writebackFrom < Window)
            return;
        ::sync_file_range(m_file.Get(), static_cast<off_t>(m_writebackFrom),
                          static_cast<off_t>(m_written - m_writebackFrom), SYNC_FILE_RANGE_WRITE);
        m_writebackFrom = m_written;
#endif
    }

    // An unnamed file gets a name of its own beside the destination, which
    // it will take over at once.
    void GiveName()
    {
        const std::string self = "/proc/self/fd/" + std::to_string(m_file.Get());
        for (int attempt = 0; attempt < 16; ++attempt) {
            const std::string name = TemporaryName(m_name);
            m_pending.emplace(Inside(name));
            if (::linkat(AT_FDCWD, self.c_str(), m_folder.Get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_temporary = name;
                return;
            }
            m_pending.reset();
            if (errno != EEXIST)
                throw Failure("create a file in", m_folderPath);
        }
        throw IoError("cannot find a free name in '" + m_folderPath + "'");
    }

    // What took the destination's name while the conversion ran must still
    // be something a file may replace.
    void RefuseSpecialDestination() const
    {
        struct stat status {};
        if (::fstatat(m_folder.Get(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode))
            throw IoError("'" + m_destination + "' is not a regular file");
    }

    FileDescriptor m_folder;
    std::string m_folderPath;
    std::string m_name;
    std::string m_destination;  // the folder and the name, for messages
    FileDescriptor m_file;
    std::string m_temporary;
    std::optional<struct stat> m_existing;
    std::optional<PendingName> m_pending;
    std::uint64_t m_written = 0;  // where the next write goes
    std::uint64_t m_writebackFrom = 0;
};

// The file a destination names: symbolic links followed, also to a target
// that does not exist yet.
fs::path Resolve(const std::string& destination)
{
    fs::path path = destination;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            throw Failure("follow the link", path.string(), ec.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    throw Failure("follow the link", destination, ELOOP);
}

}

void RemovePendingReplacement() noexcept
{
    if (s_pending.load())
        ::unlink(s_pendingPath);
}

bool PosixFiles::IsFile(const std::string& path)
{
    if (!Nameable(path))
        return false;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    return fs::exists(status) && !fs::is_directory(status);
}

std::unique_ptr<SourceFile> PosixFiles::OpenSource(const std::string& path)
{
    if (!Nameable(path))
        throw IoError("no such file name");
    // Not blocking: opening a pipe would wait for a writer. It means nothing
    // to the regular files that are read.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file)
        throw Failure("open", path);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        throw Failure("open", path);
    if (!S_ISREG(status.st_mode))
        throw IoError("'" + path + "' is not a regular file");
    ::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<PosixSource>(std::move(file), path);
}

bool PosixFiles::SameFile(const std::string& source, const std::string& destination)
{
    struct stat dest {};
    if (::stat(destination.c_str(), &dest) != 0) {
        if (errno == ENOENT)
            return false;
        throw Failure("look at", destination);
    }
    struct stat src {};
    if (::stat(source.c_str(), &src) != 0)
        throw Failure("look at", source);
    return src.st_dev == dest.st_dev && src.st_ino == dest.st_ino;
}

std::unique_ptr<Replacement> PosixFiles::CreateReplacement(const std::string& destination)
{
    if (!Nameable(destination))
        throw IoError("no such file name");
    const fs::path target = Resolve(destination);
    if (!target.has_filename())
        throw IoError("no file name in '" + destination + "'");
    const std::string name = target.filename().string();
    const std::string folderPath = target.has_parent_path() ? target.parent_path().string() : ".";

    FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        throw Failure("open the folder", folderPath);
    std::optional<struct stat> existing;
    struct stat status {};
    if (::fstatat(folder.Get(), name.c_str(), &status, 0) == 0) {
        if (!S_ISREG(status.st_mode))
            throw IoError("'" + target.string() + "' is not a regular file");
        existing = status;
    } else if (errno != ENOENT) {
        throw Failure("look at", target.string());
    }

    // Unnamed until complete, so that even a kill leaves nothing behind.
    FileDescriptor file(::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file)
        return std::make_unique<PosixReplacement>(std::move(folder), folderPath, name, std::move(file), "", existing);
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw Failure("create a file in", folderPath);

    // Where the file system cannot, a name that says what it is.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temporary = TemporaryName(name);
        FileDescriptor named(::openat(folder.Get(), temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
        if (named)
            return std::make_unique<PosixReplacement>(std::move(folder), folderPath, name, std::move(named), temporary,
                                                      existing);
        if (errno != EEXIST)
            throw Failure("create a file in", folderPath);
    }
    throw IoError("cannot find a free name in '" + folderPath + "'");
}

}
