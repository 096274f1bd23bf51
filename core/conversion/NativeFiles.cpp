/*
 * Gives ConversionFiles with C stdio and std::filesystem. A source is read through an unbuffered
 * FILE; a replacement is a randomly named ~krz file in the destination's folder, found after
 * following a symlink, and renamed over the destination by Commit. It is deleted on destruction
 * unless that rename succeeded. Each failure becomes an IoError that names the path and gives the
 * system's reason.
 */
#include "NativeFiles.h"

#include "RecordIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace kritz {

namespace fs = std::filesystem;

namespace {

// The result of fclose is dropped here; Commit closes the file itself so that it can check the
// result.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, CloseFile>;

// "cannot <what> 'path': <the system's reason>", from errno.
IoError Failure(const std::string& what, const fs::path& path, int error = errno)
{
    // The default argument reads errno at the call, before the string building here can change it.
    return IoError("cannot " + what + " '" + path.string() + "': " + std::strerror(error));
}

IoError Failure(const std::string& what, const fs::path& path, const std::error_code& error)
{
    return IoError("cannot " + what + " '" + path.string() + "': " + error.message());
}

// Conversions move whole blocks; a stdio buffer would only add a copy.
FileHandle Open(const fs::path& path, const char* mode)
{
    FileHandle file(std::fopen(path.string().c_str(), mode));
    if (file)
        std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

class NativeSource final : public SourceFile {
public:
    NativeSource(FileHandle file, fs::path path)
        : m_file(std::move(file))
        , m_path(std::move(path))
    {
    }

    std::uint64_t Size() override
    {
        std::error_code ec;
        // Asked by path, with any error turned into an IoError.
        const std::uint64_t size = fs::file_size(m_path, ec);
        if (ec)
            throw Failure("tell the size of", m_path, ec);
        return size;
    }

    std::size_t Read(std::span<std::uint8_t> into) override
    {
        const std::size_t got = std::fread(into.data(), 1, into.size(), m_file.get());
        // A short read without the error flag is the end of the file, and the count is returned as
        // it is.
        if (got < into.size() && std::ferror(m_file.get()))
            throw Failure("read", m_path);
        return got;
    }

private:
    FileHandle m_file;
    fs::path m_path;
};

class NativeReplacement final : public Replacement {
public:
    NativeReplacement(FileHandle file, fs::path temporary, fs::path target)
        : m_file(std::move(file))
        , m_temporary(std::move(temporary))
        , m_target(std::move(target))
    {
    }

    ~NativeReplacement() override
    {
        // Closed before the removal, so that the removal does not meet an open file.
        m_file.reset();
        if (!m_committed) {
            std::error_code ignored;
            fs::remove(m_temporary, ignored);
        }
    }

    std::size_t Write(std::span<const std::uint8_t> bytes) override
    {
        const std::size_t put = std::fwrite(bytes.data(), 1, bytes.size(), m_file.get());
        if (put < bytes.size())
            throw Failure("write", m_target);
        return put;
    }

    void Commit() override
    {
        // release gives the FILE to fclose, so the destructor does not close it again; on a throw
        // m_committed stays false and the temporary file is deleted.
        if (std::fclose(m_file.release()) != 0)
            throw Failure("write", m_target);
        // A replaced file keeps its permissions, as it would if rewritten.
        std::error_code ec;
        // When the target is missing or not a regular file, ec is set or the check fails, and the
        // new file keeps its default permissions; a failure to copy them does not stop the rename.
        const fs::file_status old = fs::status(m_target, ec);
        if (!ec && fs::is_regular_file(old))
            fs::permissions(m_temporary, old.permissions(), ec);
        fs::rename(m_temporary, m_target, ec);
        if (ec)
            throw Failure("replace", m_target, ec);
        // Set only after the rename has succeeded, so only a committed file survives destruction.
        m_committed = true;
    }

private:
    FileHandle m_file;
    fs::path m_temporary;
    fs::path m_target;
    bool m_committed = false;
};

// A link to an existing file is resolved, so that the rename replaces the file it points to and
// not the link; a broken link is kept as it is.
fs::path FollowLink(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_symlink(path, ec) && fs::exists(path, ec))
        return fs::canonical(path);
    return path;
}

}

bool NativeFiles::IsFile(const std::string& path)
{
    if (!Nameable(path))
        return false;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // When status fails, the status it returns counts as not existing, which gives false.
    return fs::exists(status) && !fs::is_directory(status);
}

std::unique_ptr<SourceFile> NativeFiles::OpenSource(const std::string& path)
{
    // Devices and pipes are refused: they have no size and could block.
    if (!Nameable(path))
        throw IoError("no such file name");
    if (!fs::is_regular_file(path))
        throw IoError("'" + path + "' is not a regular file");
    FileHandle file = Open(path, "rb");
    if (!file)
        throw Failure("open", path);
    return std::make_unique<NativeSource>(std::move(file), path);
}

bool NativeFiles::SameFile(const std::string& source, const std::string& destination)
{
    std::error_code ec;
    // A missing destination answers false before equivalent is called, since that call reports an
    // error when either file is missing.
    if (fs::status(destination, ec).type() == fs::file_type::not_found)
        return false;
    const bool same = fs::equivalent(source, destination, ec);
    if (ec)
        throw Failure("compare the source with", destination, ec);
    return same;
}

std::unique_ptr<Replacement> NativeFiles::CreateReplacement(const std::string& destination)
{
    if (!Nameable(destination))
        throw IoError("no such file name");
    const fs::path target = FollowLink(destination);
    if (!target.has_filename())
        throw IoError("no file name in " + destination);
    const fs::path folder = target.parent_path();

    std::random_device seed;
    // Two 32-bit draws make one 64-bit seed.
    std::mt19937_64 random((std::uint64_t{seed()} << 32) ^ seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        // 16 hex digits of a 64-bit draw, 24 characters in all, which fits in 32.
        std::snprintf(name, sizeof name, "~krz%016llx.tmp", static_cast<unsigned long long>(random()));
        const fs::path temporary = folder / name;
        std::error_code ec;
        // A name that already exists, or that cannot be checked, is skipped; after 16 such names
        // the search gives up.
        if (fs::exists(temporary, ec) || ec)
            continue;
        FileHandle file = Open(temporary, "wb");
        // A destination with no folder gives an empty folder, so the message names "." instead.
        if (!file)
            throw Failure("create a file in", folder.empty() ? fs::path(".") : folder);
        return std::make_unique<NativeReplacement>(std::move(file), temporary, target);
    }
    throw IoError("cannot find a free name beside '" + destination + "'");
}

}
