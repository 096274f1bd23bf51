/*
 * Opens files with CreateFileA by mapping the program's mode bits onto access and share flags, and
 * moves data with ReadFile and WriteFile in requests capped at MaxTransfer. TFileStream::Read
 * makes a single request and may return less than asked. Write relies on WriteFully, which loops
 * until everything is stored; ReadFully is the looping counterpart for callers that need a buffer
 * filled.
 */
#include "FileStream.h"

#include "Exceptions.h"

#include <algorithm>

namespace kritz::win {

namespace {

DWORD AccessFor(unsigned mode)
{
    // The low two bits choose the access; the value 3, which has no name, falls through to
    // read-only.
    switch (mode & 0x3) {
    case fmOpenWrite:
        return GENERIC_WRITE;
    case fmOpenReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD ShareFor(unsigned mode)
{
    // Bits 4 to 7 choose sharing; fmShareDenyNone, and a mode with no share bits, both share
    // reading and writing.
    switch (mode & 0xF0) {
    case fmShareExclusive:
        return 0;
    case fmShareDenyWrite:
        return FILE_SHARE_READ;
    case fmShareDenyRead:
        return FILE_SHARE_WRITE;
    default:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

// One request never asks for more than a DWORD can count.
constexpr std::size_t MaxTransfer = 1u << 30;

}

TFileStream::TFileStream(const std::string& fileName, unsigned mode)
    : m_fileName(fileName)
{
    // fmCreate is compared with the whole mode, so only exactly 0xFFFF creates. CREATE_ALWAYS
    // empties an existing file, and share mode 0 opens it exclusively.
    const bool create = mode == fmCreate;
    HANDLE file = create ? CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)
                         : CreateFileA(fileName.c_str(), AccessFor(mode), ShareFor(mode), nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // The error text is taken right after the failed call, before any other call can change
        // GetLastError.
        const std::string why = SystemErrorText(GetLastError());
        if (create)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + why);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + why);
    }
    m_file.Reset(file);
}

bool TFileStream::IsDiskFile() const { return GetFileType(m_file.Get()) == FILE_TYPE_DISK; }

std::optional<std::uint64_t> TFileStream::Size() const
{
    LARGE_INTEGER size{};
    if (!IsDiskFile() || !GetFileSizeEx(m_file.Get(), &size))
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t TFileStream::Read(std::span<std::uint8_t> into)
{
    DWORD got = 0;
    // One request only: fewer bytes than asked can come back, and 0 at the end of the file.
    const auto want = static_cast<DWORD>(std::min(into.size(), MaxTransfer));
    if (!ReadFile(m_file.Get(), into.data(), want, &got, nullptr))
        throw EReadError("Stream read error");
    return got;
}

void TFileStream::Write(std::span<const std::uint8_t> bytes)
{
    // Any short count, whether a failure or a zero-byte write, becomes an exception.
    if (WriteFully(m_file.Get(), bytes) != bytes.size())
        throw EWriteError("Stream write error");
}

std::size_t ReadFully(HANDLE file, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min(into.size() - done, MaxTransfer));
        // A zero-byte read is how the end of the file shows, and it stops the loop.
        if (!ReadFile(file, into.data() + done, want, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    return done;
}

std::size_t WriteFully(HANDLE file, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, MaxTransfer));
        // A write that stores nothing stops the loop instead of repeating forever.
        if (!WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0)
            break;
        done += put;
    }
    return done;
}

}
