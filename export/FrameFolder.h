// Timelapse frames as numbered PNG pictures in a folder: 000001.png, ...
#pragma once

#include "FrameWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kritz::exports {

// The folder that a destination names: "name/" and "name" both name "name".
std::filesystem::path FrameFolderPath(const std::string& destination);

class FrameFolder final : public FrameWriter {
public:
    // The frames go to a new folder beside the destination, which takes the
    // destination's name once the last is written. The destination must not
    // exist, or be an empty folder or a link to one. Throws IoError.
    FrameFolder(const std::string& destination, const Placement& layout);
    // Without Finish, the new folder and its frames are removed.
    ~FrameFolder() override;

    void Add(const CanvasFrame& canvas) override;
    void Finish() override;

private:
    std::filesystem::path m_destination;
    std::filesystem::path m_folder;
    Placement m_layout;
    std::vector<std::uint32_t> m_frame;
    std::vector<std::uint8_t> m_png;  // the last frame's picture
    std::uint64_t m_count = 0;
    bool m_finished = false;
};

}
