/*
 * Carries out the conversion's file operations on Windows: it opens sources only when they are
 * disk files, compares files by volume serial number and file index, and writes replacements to a
 * new temporary file in the destination's folder. CreateReplacement makes the temporary. Write and
 * Seek fill it, and Commit flushes it, closes it and moves it over the destination. A replacement
 * destroyed without a commit closes its temporary and deletes it.
 */
#include "Win32Files.h"

#include "Exceptions.h"
#include "FileStream.h"
#include "RecordIo.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kritz {

namespace {

using FileHandle = win::UniqueHandle<win::FileHandleTraits>;

// What the system says of the last failure, after what failed.
IoError Failure(const std::string& what)
{
    // This reads the thread's last error when it is called, so it belongs directly after the
    // system call that failed.
    return IoError(what + ": " + win::SystemErrorText(GetLastError()));
}

void RequireNameable(const std::string& path)
{
    if (!Nameable(path))
        throw IoError("no such file name");
}

BY_HANDLE_FILE_INFORMATION Identity(HANDLE file, const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        throw Failure("cannot tell which file is " + path);
    return info;
}

// Opens a file only to ask who it is; no handle when it cannot.
FileHandle OpenForIdentity(const std::string& path)
{
    // Asking for no access rights and sharing everything lets a file that another process holds
    // open still be identified, and backup semantics let a folder be opened as well.
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The handle holds null rather than INVALID_HANDLE_VALUE, so its boolean test means "opened";
    // SameFile then reads GetLastError to learn why it failed.
    return FileHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

class Win32Source final : public SourceFile {
public:
    explicit Win32Source(HANDLE file) : m_file(file) {}

    std::uint64_t Size() override
    {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(m_file.Get(), &size))
            throw Failure("cannot tell the size of the source");
        return static_cast<std::uint64_t>(size.QuadPart);
    }

    std::size_t Read(std::span<std::uint8_t> into) override { return win::ReadFully(m_file.Get(), into); }

private:
    FileHandle m_file;
};

class Win32Replacement final : public Replacement {
public:
    Win32Replacement(HANDLE file, std::string temporary, std::string target)
        : m_file(file)
        , m_temporary(std::move(temporary))
        , m_target(std::move(target))
    {
    }

    ~Win32Replacement() override
    {
        // The handle must be closed first: the temporary was opened with no sharing, so deleting
        // it while open would fail. After a commit, Release has already emptied the handle.
        m_file.Reset();
        if (!m_committed)
            DeleteFileA(m_temporary.c_str());
    }

    void Write(std::span<const std::uint8_t> bytes) override
    {
        if (win::WriteFully(m_file.Get(), bytes) != bytes.size())
            throw Failure("cannot write " + m_target);
    }

    void Seek(std::uint64_t offset) override
    {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        // Offsets above INT64_MAX would turn negative as a LONGLONG, so they are refused before
        // the pointer moves.
        if (offset > static_cast<std::uint64_t>(INT64_MAX) || !SetFilePointerEx(m_file.Get(), to, nullptr, FILE_BEGIN))
            throw Failure("cannot write " + m_target);
    }

    void Commit() override
    {
        // On the disk before it takes the destination's place.
        if (!FlushFileBuffers(m_file.Get()) || !CloseHandle(m_file.Release()))
            throw Failure("cannot write " + m_target);
        // The temporary sits in the destination's own folder, so this is a rename on one volume.
        // With WRITE_THROUGH, the call returns only once the move has reached the disk.
        if (!MoveFileExA(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw Failure("cannot replace " + m_target);
        // Any throw before this point leaves the flag false, so the destructor deletes the
        // temporary, even after a failed move.
        m_committed = true;
    }

private:
    FileHandle m_file;
    std::string m_temporary;
    std::string m_target;
    bool m_committed = false;
};

// The folder part of a path, up to and including its last separator.
std::string FolderOf(const std::string& path)
{
    // For "C:\out\a.mp4" this gives "C:\out\", and for "C:a.mp4" it gives "C:". For "a.mp4" it
    // gives an empty string, so the temporary is made in the current folder.
    const auto end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

}

bool Win32Files::IsFile(const std::string& path)
{
    // A NUL inside the name would cut short the path the system sees, so such a name is reported
    // as no file rather than raising an error.
    if (path.find('\0') != std::string::npos)
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::unique_ptr<SourceFile> Win32Files::OpenSource(const std::string& path)
{
    RequireNameable(path);
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot open " + path);
    // The source takes the handle before the type check, so a refused device is closed when the
    // exception unwinds.
    auto source = std::make_unique<Win32Source>(file);
    // Devices and pipes are refused: they have no size and could block.
    if (GetFileType(file) != FILE_TYPE_DISK)
        throw IoError(path + " is not a file on a disk");
    return source;
}

bool Win32Files::SameFile(const std::string& source, const std::string& destination)
{
    RequireNameable(destination);
    const FileHandle dest = OpenForIdentity(destination);
    if (!dest) {
        const DWORD error = GetLastError();
        // A destination that does not exist cannot be the source.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return false;
        throw Failure("cannot open " + destination);
    }
    const FileHandle src = OpenForIdentity(source);
    if (!src)
        throw Failure("cannot open " + source);
    const BY_HANDLE_FILE_INFORMATION a = Identity(src.Get(), source);
    const BY_HANDLE_FILE_INFORMATION b = Identity(dest.Get(), destination);
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

std::unique_ptr<Replacement> Win32Files::CreateReplacement(const std::string& destination)
{
    RequireNameable(destination);
    // A device (NUL, CON, COM1, a pipe) is no file to replace.
    if (const FileHandle existing = OpenForIdentity(destination); existing && GetFileType(existing.Get()) != FILE_TYPE_DISK)
        throw IoError(destination + " is not a file on a disk");
    const std::string folder = FolderOf(destination);
    // Names tried in turn until one is free; CREATE_NEW never takes a file
    // that exists.
    const unsigned long long seed = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        char name[40];
        // Each attempt adds another multiple of the constant, and the mask keeps 48 bits, so the
        // name is always twelve hex digits: a value of 0x2a gives "~krz00000000002a.tmp".
        std::snprintf(name, sizeof name, "~krz%012llx.tmp", (seed + attempt * 0x9E3779B97F4A7C15ull) & 0xFFFFFFFFFFFFull);
        const std::string temporary = folder + name;
        // Share mode 0 keeps anyone else from opening the temporary while it is written.
        const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return std::make_unique<Win32Replacement>(file, temporary, destination);
        if (GetLastError() != ERROR_FILE_EXISTS)
            throw Failure("cannot create a file beside " + destination);
    }
    throw IoError("cannot find a free name beside " + destination);
}

}
