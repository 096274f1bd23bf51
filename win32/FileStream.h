// A file opened with CreateFileA, with the open and share modes the programs
// name, read and written in blocks.
#pragma once

#include "Handles.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kritz::win {

// Open modes: one access mode, combined with one share mode; or fmCreate.
enum FileMode : unsigned {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyRead = 0x0030,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFFFF,  // create or empty, read and write, no sharing
};

struct FileHandleTraits {
    using Handle = HANDLE;
    static void Close(HANDLE h) { CloseHandle(h); }
};

// Reads until `into` is full, the file ends or a read fails, and returns
// the bytes read; requests are split to what a DWORD counts.
std::size_t ReadFully(HANDLE file, std::span<std::uint8_t> into);
// Writes until all of `bytes` is stored or a write fails, and returns the
// bytes written.
std::size_t WriteFully(HANDLE file, std::span<const std::uint8_t> bytes);

class TFileStream final {
public:
    // Throws EFOpenError or EFCreateError naming the file.
    TFileStream(const std::string& fileName, unsigned mode);

    // A file on a disk, not a device or a pipe.
    bool IsDiskFile() const;
    // The size of a file on a disk; empty for anything else.
    std::optional<std::uint64_t> Size() const;
    // Fills a prefix of `into` and returns its length, 0 at the end. Throws
    // EReadError.
    std::size_t Read(std::span<std::uint8_t> into);
    // Stores all bytes or throws EWriteError.
    void Write(std::span<const std::uint8_t> bytes);

    HANDLE Handle() const { return m_file.Get(); }

private:
    // Never INVALID_HANDLE_VALUE: a failed open throws instead.
    UniqueHandle<FileHandleTraits> m_file;
    std::string m_fileName;
};

}
