// Files held in memory for conversion runs, shared by the tests and the
// conversion's fuzz target.
#pragma once

#include "ConversionFiles.h"
#include "RecordIo.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kritz::test {

using Bytes = std::vector<std::uint8_t>;

// Files in memory, with a log of every operation. A source can be made to
// deliver fewer bytes than it holds, or to fail there, and the disk to take
// fewer than it is given, as a failing device or a full disk does.
class MemoryFiles final : public ConversionFiles {
public:
    static constexpr const char* FullDiskText = "cannot write 'dest.Krz': No space left on device";
    std::map<std::string, Bytes> files;
    std::map<std::string, std::string> otherNames; // another path of the same file
    std::size_t readable = std::numeric_limits<std::size_t>::max();
    std::size_t writable = std::numeric_limits<std::size_t>::max();
    bool readFails = false;    // a read at `readable` throws instead of ending
    bool unknownSize = false;  // sources report size 0, as files under /proc do
    std::vector<std::string> log;
    std::size_t largestRead = 0;
    int reads = 0;

    std::string Resolve(const std::string& path) const
    {
        const auto it = otherNames.find(path);
        return it == otherNames.end() ? path : it->second;
    }

    bool IsFile(const std::string& path) override
    {
        log.push_back("exists " + path);
        return files.contains(Resolve(path));
    }

    std::unique_ptr<SourceFile> OpenSource(const std::string& path) override
    {
        log.push_back("open " + path);
        return std::make_unique<Source>(*this, files.at(Resolve(path)));
    }

    bool SameFile(const std::string& source, const std::string& destination) override
    {
        log.push_back("same?");
        return files.contains(Resolve(destination)) && Resolve(source) == Resolve(destination);
    }

    std::unique_ptr<Replacement> CreateReplacement(const std::string& destination) override
    {
        log.push_back("create " + destination);
        return std::make_unique<Pending>(*this, Resolve(destination));
    }

private:
    class Source final : public SourceFile {
    public:
        Source(MemoryFiles& owner, Bytes bytes) : m_owner(owner), m_bytes(std::move(bytes)) {}
        ~Source() override { m_owner.log.push_back("close source"); }
        std::uint64_t Size() override { return m_owner.unknownSize ? 0 : m_bytes.size(); }
        std::size_t Read(std::span<std::uint8_t> into) override
        {
            ++m_owner.reads;
            m_owner.largestRead = std::max(m_owner.largestRead, into.size());
            if (m_owner.readFails && m_at >= m_owner.readable && !into.empty())
                throw IoError("cannot read: Input/output error");
            const std::size_t n = std::min({into.size(), m_bytes.size() - m_at, m_owner.readable - m_at});
            std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), n, into.begin());
            m_at += n;
            return n;
        }

    private:
        MemoryFiles& m_owner;
        Bytes m_bytes;
        std::size_t m_at = 0;
    };

    class Pending final : public Replacement {
    public:
        Pending(MemoryFiles& owner, std::string target) : m_owner(owner), m_target(std::move(target)) {}
        ~Pending() override
        {
            if (!m_committed)
                m_owner.log.push_back("discard");
        }
        // Stores what fits and then fails, as a full disk does.
        void Write(std::span<const std::uint8_t> bytes) override
        {
            const std::size_t n = std::min(bytes.size(), m_owner.writable - std::min(m_at, m_owner.writable));
            m_bytes.resize(std::max(m_bytes.size(), m_at + n));
            std::copy_n(bytes.begin(), n, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at));
            m_at += n;
            if (n < bytes.size())
                throw IoError(FullDiskText);
        }
        void Seek(std::uint64_t offset) override { m_at = static_cast<std::size_t>(offset); }
        void Commit() override
        {
            m_owner.log.push_back("commit");
            m_owner.files[m_target] = m_bytes;
            m_committed = true;
        }

    private:
        MemoryFiles& m_owner;
        std::string m_target;
        Bytes m_bytes;
        std::size_t m_at = 0;
        bool m_committed = false;
    };
};

}
