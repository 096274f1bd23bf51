/*
 * Plays a folder's drawings in rounds: Next hands out the current round's paths in order and, once
 * they run out, NewRound lists the folder again, sorts the paths and, when shuffling, shuffles
 * them with the seeded generator. The listing's error is kept for WhyEmpty, which turns it into
 * the user's sentence.
 */
#include "Playlist.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kritz {

namespace fs = std::filesystem;

bool IsDrawingFile(const fs::directory_entry& entry)
{
    std::string extension = entry.path().extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // With an error code, an entry whose status cannot be read counts as no drawing instead of
    // throwing.
    std::error_code error;
    return extension == ".krz" && entry.is_regular_file(error);
}

Playlist::Playlist(fs::path folder, bool shuffle, std::uint64_t seed)
    : m_folder(std::move(folder))
    , m_shuffle(shuffle)
    , m_random(seed)
{
}

std::optional<fs::path> Playlist::Next()
{
    // An empty round relists here too, so a folder that gains drawings is picked up by a later
    // call.
    if (m_next >= m_round.size())
        NewRound();
    if (m_round.empty())
        return std::nullopt;
    return m_round[m_next++];
}

std::string Playlist::WhyEmpty() const
{
    const std::string folder = "'" + m_folder.string() + "'";
    if (m_error == std::errc::no_such_file_or_directory)
        return "the folder " + folder + " does not exist (" + m_error.message() + ")";
    if (m_error == std::errc::not_a_directory)
        return folder + " is not a folder (" + m_error.message() + ")";
    if (m_error)
        return "cannot read the folder " + folder + ": " + m_error.message();
    return "no drawings (.Krz) in " + folder;
}

void Playlist::NewRound()
{
    const std::optional<fs::path> last = m_round.empty() ? std::nullopt : std::optional(m_round.back());
    m_round.clear();
    m_next = 0;
    // The listing stops at its first error and keeps the paths found before it, and m_error then
    // says why.
    for (fs::directory_iterator it(m_folder, m_error), end; !m_error && it != end; it.increment(m_error)) {
        if (IsDrawingFile(*it))
            m_round.push_back(it->path());
    }
    // Sorting first makes the shuffle depend only on the seed and the names, not on the order the
    // directory lists them in.
    std::sort(m_round.begin(), m_round.end());
    if (!m_shuffle)
        return;
    std::shuffle(m_round.begin(), m_round.end(), m_random);
    // No drawing twice in a row where the round has another to start with.
    if (m_round.size() > 1 && m_round.front() == last)
        std::swap(m_round.front(), m_round.back());
}

}
