/*
 * Reads 12-byte records from a byte source in whole records, carrying the bytes of a cut record
 * over to the next call, and writes records in bounded chunks. StdFile wraps a stdio FILE as both
 * source and sink, turning failures into IoError with the path and the system's error text.
 */
#include "RecordIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace kritz {

namespace {

std::string Describe(const std::string& path, int error)
{
    return "'" + path + "': " + std::strerror(error);
}

}

RecordReader::RecordReader(ByteSource& source, std::size_t blockRecords)
    : m_source(source)
    , m_block(blockRecords)
{
}

std::span<const DrawRecord> RecordReader::Next(std::span<DrawRecord> into)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(into.data());
    std::memcpy(bytes, m_carry.data(), m_carried);
    std::size_t held = m_carried;
    // Reads until at least one whole record is held or the source ends; a read may return fewer
    // bytes than asked, and 0 marks the end.
    while (!m_ended && held < DrawRecord::Size) {
        const std::size_t got = m_source.Read({bytes + held, into.size_bytes() - held});
        m_ended = got == 0;
        held += got;
    }
    // Example: 5 bytes carried plus 30 read make 35 held, which is 2 whole records, and 11 bytes
    // are carried to the next call.
    const std::size_t whole = held / DrawRecord::Size;
    m_carried = held - whole * DrawRecord::Size;
    std::memcpy(m_carry.data(), bytes + whole * DrawRecord::Size, m_carried);
    // Empty once the source has ended with fewer than 12 bytes held; those bytes stay carried.
    return into.first(whole);
}

ReadSummary AppendRecords(ByteSource& source, std::vector<DrawRecord>& into)
{
    // The records' storage is allocated once for a source of known size; the
    // reading itself does not depend on it.
    if (const auto size = source.SizeHint())
        into.reserve(into.size() + static_cast<std::size_t>(*size / DrawRecord::Size));
    RecordReader reader(source);
    ReadSummary summary;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
        into.insert(into.end(), block.begin(), block.end());
        summary.records += block.size();
    }
    summary.trailingBytes = reader.TrailingBytes();
    return summary;
}

void WriteRecords(ByteSink& sink, std::span<const DrawRecord> records)
{
    while (!records.empty()) {
        // At most BlockRecords records go to each write, so two and a half blocks go as two full
        // chunks and one half.
        const auto chunk = records.first(std::min(BlockRecords, records.size()));
        sink.Write({reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size() * DrawRecord::Size});
        records = records.subspan(chunk.size());
    }
}

std::size_t MemorySource::Read(std::span<std::uint8_t> into)
{
    const std::size_t n = std::min(into.size(), m_rest.size());
    std::copy_n(m_rest.begin(), n, into.begin());
    m_rest = m_rest.subspan(n);
    return n;
}

// Binary modes, so no byte is translated on any platform; writing truncates an existing file.
StdFile::StdFile(const std::string& path, Mode mode)
    : m_file(std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb"))
    , m_path(path)
{
    if (!m_file)
        throw IoError("cannot open " + Describe(path, errno));
}

StdFile::~StdFile()
{
    if (m_file)
        std::fclose(m_file);
}

StdFile::StdFile(StdFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr))
    , m_path(std::move(other.m_path))
{
}

StdFile& StdFile::operator=(StdFile&& other) noexcept
{
    if (this != &other) {
        if (m_file)
            std::fclose(m_file);
        m_file = std::exchange(other.m_file, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::size_t StdFile::Read(std::span<std::uint8_t> into)
{
    // A short count alone is no error: only 0 with the error flag set throws, so the end of the
    // file returns 0.
    const std::size_t got = std::fread(into.data(), 1, into.size(), m_file);
    if (got == 0 && std::ferror(m_file))
        throw IoError("cannot read " + Describe(m_path, errno));
    return got;
}

std::optional<std::uint64_t> StdFile::SizeHint() const
{
    std::error_code error;
    const auto size = std::filesystem::file_size(m_path, error);
    return error ? std::nullopt : std::optional<std::uint64_t>(size);
}

void StdFile::Write(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
        throw IoError("cannot write " + Describe(m_path, errno));
}

void StdFile::Close()
{
    std::FILE* file = std::exchange(m_file, nullptr);
    // Reports the errors that fclose finds when flushing buffered data, which the destructor would
    // drop; m_file is cleared first, so it is never closed twice.
    if (file && std::fclose(file) != 0)
        throw IoError("cannot write " + Describe(m_path, errno));
}

StdFile OpenAnimation(const std::string& path)
{
    std::error_code error;
    // A path that does not exist passes on, so that fopen reports it with its own errno;
    // directories and other special files are refused here.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw IoError("'" + path + "' is not a regular file");
    return StdFile(path, StdFile::Mode::Read);
}

std::vector<DrawRecord> LoadRecords(const std::string& path, ReadSummary* summary)
{
    StdFile file = OpenAnimation(path);
    std::vector<DrawRecord> records;
    const ReadSummary s = AppendRecords(file, records);
    if (summary)
        *summary = s;
    return records;
}

}
