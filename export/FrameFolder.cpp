#include "FrameFolder.h"

#include "Png.h"
#include "RecordIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace kritz::exports {

namespace fs = std::filesystem;

namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void WriteWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.string().c_str(), "wb"));
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()
        || std::fclose(file.release()) != 0)
        throw IoError("cannot write '" + path.string() + "': " + std::strerror(errno));
}

// A link to a folder stands for the folder: the frames take the place of
// the link's target, and the link stays.
fs::path Followed(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)) || !fs::is_directory(fs::status(path, error)))
        return path;
    const fs::path target = fs::canonical(path, error);
    return error ? path : target;
}

}

fs::path FrameFolderPath(const std::string& destination)
{
    // "name/" names the folder "name".
    fs::path path(destination);
    return path.has_filename() ? path : path.parent_path();
}

FrameFolder::FrameFolder(const std::string& destination, const Placement& layout)
    : m_destination(Followed(FrameFolderPath(destination)))
    , m_layout(layout)
    , m_frame(static_cast<std::size_t>(layout.frame.width) * layout.frame.height, 0xFFFFFF)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(m_destination, error);
    if (fs::exists(status) && !(fs::is_directory(status) && fs::is_empty(m_destination, error)))
        throw IoError("'" + m_destination.string() + "' exists and is not an empty folder");
    // Beside the destination, under a name a person recognises.
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".~krz%08x.tmp", random());
        fs::path folder = m_destination;
        folder += suffix;
        if (fs::create_directory(folder, error)) {
            m_folder = std::move(folder);
            return;
        }
        if (error)
            throw IoError("cannot create the folder '" + folder.string() + "': " + error.message());
    }
    throw IoError("cannot find a free name beside '" + m_destination.string() + "'");
}

FrameFolder::~FrameFolder()
{
    if (m_finished)
        return;
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

void FrameFolder::Add(const CanvasFrame& canvas)
{
    const render::Box box = canvas.changed.Intersected({0, 0, canvas.width, canvas.height});
    // A frame like the one before is the same picture, not encoded again.
    if (!box.IsEmpty() || m_png.empty()) {
        PasteCanvas(m_frame, m_layout, canvas);
        m_png = EncodePng(m_layout.frame.width, m_layout.frame.height, m_frame);
    }
    char name[32];
    std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(++m_count));
    WriteWhole(m_folder / name, m_png);
}

void FrameFolder::Finish()
{
    std::error_code error;
    // An empty folder at the destination gives way (POSIX renames over it;
    // Windows needs it gone first).
    if (fs::is_directory(fs::symlink_status(m_destination, error)))
        fs::remove(m_destination, error);
    fs::rename(m_folder, m_destination, error);
    if (error)
        throw IoError("cannot move the frames to '" + m_destination.string() + "': " + error.message());
    m_finished = true;
}

}
