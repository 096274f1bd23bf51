// The saver's files through the Win32 layer: the settings rules' reader and
// writer over the system's ini file, and the replay's byte source over a
// file stream.
#pragma once

#include "FileStream.h"
#include "IniFile.h"
#include "RecordIo.h"
#include "SettingsRules.h"

#include <string>

namespace kritz::saver {

class IniSettings final : public IniReader, public IniWriter {
public:
    explicit IniSettings(std::string path) : m_file(std::move(path)) {}

    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) override
    {
        return m_file.ReadString(section, key, fallback);
    }
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override
    {
        m_file.WriteString(section, key, value);
    }

private:
    win::TIniFile m_file;
};

class StreamSource final : public ByteSource {
public:
    explicit StreamSource(win::TFileStream& stream) : m_stream(stream) {}

    std::size_t Read(std::span<std::uint8_t> into) override { return m_stream.Read(into); }
    std::optional<std::uint64_t> SizeHint() const override { return m_stream.Size(); }

private:
    win::TFileStream& m_stream;
};

}
