// A folder of drawings played one after another: every animation file in it
// once before any of them again, in the order of their names or shuffled
// anew for each round.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace kritz {

// A regular file (or a link to one) whose extension is ".krz" in any case.
bool IsDrawingFile(const std::filesystem::directory_entry& entry);

class Playlist {
public:
    Playlist(std::filesystem::path folder, bool shuffle, std::uint64_t seed);

    // The next drawing; empty when the folder holds none or cannot be read.
    // Each round lists the folder again, so that drawings added or removed
    // in the meantime count.
    std::optional<std::filesystem::path> Next();
    // Why Next gave nothing, in a sentence for the user: the folder is
    // missing, is no folder, or cannot be read (with the system's reason),
    // or it holds no drawings.
    std::string WhyEmpty() const;

private:
    void NewRound();

    std::filesystem::path m_folder;
    bool m_shuffle;
    std::mt19937_64 m_random;
    std::vector<std::filesystem::path> m_round;
    std::size_t m_next = 0;
    std::error_code m_error;  // of the last listing
};

}
