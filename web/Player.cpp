/*
 * Turns a file's bytes into draw records, refuses files with nothing to draw, and keeps a message
 * and a JSON summary of what was read. Load ends by calling SetOptions, which places a copy of the
 * records in the frame, works out when each batch starts and builds a SeekablePass on them;
 * SetOptions does nothing else until a load has succeeded. Seek and SetOptions then call Present,
 * which takes the pass's dirty area and copies it into the frame as opaque RGBA pixels, shifted by
 * the placement's margins. Each copied box joins m_changed, which TakeDirty hands to the page.
 */
#include "Player.h"

#include "Batches.h"
#include "Pairs.h"
#include "RecordIo.h"

#include <algorithm>

namespace kritz::web {

namespace {

// Once more than this many boxes wait in m_changed, Convert folds them all into their single
// bounding box.
constexpr std::size_t MaxBoxes = 256;

// As krz render warns: from a quarter of unknown records on, a file is more
// likely damaged or no drawing at all.
constexpr std::size_t UnknownShareWarned = 4;

// Number and word together, e.g. Plural(1, "byte is", "bytes are") gives "1 byte is" and Plural(3,
// ...) gives "3 bytes are".
std::string Plural(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Counts the records of each kind and lists only the kinds present, each with its name, or
// "unknown" when FindPair has none. The batch count comes from the recorded timeline, and both
// durations come from PassDuration.
std::string InfoJson(std::span<const DrawRecord> records, std::size_t trailing, CanvasSize canvas)
{
    // Indexed by Kind(), so each record's Kind() must be below KindCount.
    std::vector<std::size_t> counts(KindCount);
    for (const DrawRecord& r : records)
        ++counts[r.Kind()];
    std::string kinds;
    for (std::size_t kind = 0; kind < KindCount; ++kind) {
        if (counts[kind] == 0)
            continue;
        // A kind holds the group in its high byte and the action in its low one, e.g. 0x0203 is
        // group 2, action 3.
        const auto group = static_cast<unsigned>(kind >> 8), action = static_cast<unsigned>(kind & 0xFF);
        const PairInfo* pair = FindPair(GroupId{static_cast<std::uint8_t>(group)}, ActionId{static_cast<std::uint8_t>(action)});
        // The comma goes only before the second and later entries.
        kinds += std::string(kinds.empty() ? "" : ",") + "{\"name\":\""
                 + (pair ? std::string(pair->name) : std::string("unknown")) + "\",\"group\":" + std::to_string(group)
                 + ",\"action\":" + std::to_string(action) + ",\"count\":" + std::to_string(counts[kind]) + "}";
    }
    const ReplayDuration recorded = PassDuration(records, false);
    const ReplayDuration averaged = PassDuration(records, true);
    return "{\"records\":" + std::to_string(records.size()) + ",\"trailingBytes\":" + std::to_string(trailing)
           + ",\"width\":" + std::to_string(canvas.width) + ",\"height\":" + std::to_string(canvas.height)
           + ",\"batches\":" + std::to_string(recorded.batches) + ",\"recordedMs\":"
           + std::to_string(recorded.milliseconds) + ",\"averagedMs\":" + std::to_string(averaged.milliseconds)
           + ",\"kinds\":[" + kinds + "]}";
}

}

// Everything is built in locals and moved into the members only after both refusals are passed, so
// a refused file leaves the previous drawing, pass and frame as they were; only m_message changes.
bool Player::Load(std::span<const std::uint8_t> bytes)
{
    std::vector<DrawRecord> records;
    MemorySource source(bytes);
    const ReadSummary read = AppendRecords(source, records);
    if (bytes.empty()) {
        m_message = "the file is empty";
        return false;
    }
    // Zero records means fewer bytes than one record; otherwise records exist but IsDrawingRecord
    // is false for each of them.
    if (std::none_of(records.begin(), records.end(), IsDrawingRecord)) {
        m_message = records.empty() ? "the file holds no drawing: it is shorter than one record (12 bytes)"
                                    : "the file holds no drawing: none of its "
                                          + Plural(records.size(), "record", "records") + " is one the replay draws";
        return false;
    }
    m_message.clear();
    const auto unknown = static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [](const DrawRecord& r) { return FindPair(r) == nullptr; }));
    // At least a quarter unknown warns: with 12 records, 3 unknown gives 12 >= 12 and "25%", while
    // 2 unknown gives 8 < 12 and no warning. Division is fine here because at least one drawing
    // record exists.
    if (unknown * UnknownShareWarned >= records.size())
        m_message = std::to_string(unknown * 100 / records.size()) + "% of the records (" + std::to_string(unknown)
                    + " of " + std::to_string(records.size()) + ") are of no known kind; the file may be damaged";
    // Trailing bytes add a second note, joined to the first by "; " when there is one.
    if (read.trailingBytes > 0)
        m_message += std::string(m_message.empty() ? "" : "; ") + "the last "
                     + Plural(read.trailingBytes, "byte is", "bytes are") + " no whole record: the "
                     + Plural(records.size(), "whole record plays", "whole records play");
    m_canvas = DefaultCanvasSize(records);
    m_info = InfoJson(records, read.trailingBytes, m_canvas);
    m_records = std::move(records);
    // Rebuilds the pass for the new records with the options set earlier, so options chosen before
    // or across loads carry over.
    SetOptions(m_options);
    return true;
}

// The options are stored even when nothing is loaded yet, so the next Load plays with them.
void Player::SetOptions(const PlayOptions& options)
{
    m_options = options;
    if (m_records.empty())
        return;
    const Pacing pacing{options.averagedDelays, options.maxPauseMs};
    // Place rewrites the records it is given, so it works on a copy; m_records stay as loaded and
    // each new set of options starts from them.
    std::vector<DrawRecord> records = m_records;
    // As krz render --fit places it: scaled records, centred on white.
    const Placement placed = Place(m_canvas, options.fit, false, records);
    m_frameSize = placed.frame;
    m_left = placed.left;
    m_top = placed.top;
    m_batchStarts.clear();
    // The first batch is due one gap after the start, each next one after
    // the waits of the one before and a gap.
    std::uint64_t at = pacing.Gap();
    for (std::size_t lead = 0; lead < records.size();) {
        m_batchStarts.push_back(at);
        const std::size_t end = BatchEnd(records, lead);
        for (std::size_t i = lead; i < end; ++i)
            at += pacing.Wait(records[i]);
        at += pacing.Gap();
        lead = end;
    }
    m_pass = std::make_unique<SeekablePass>(std::move(records), pacing, placed.canvas, placed.recolorSide);
    // The whole frame starts white and opaque; the margins around the placed canvas are never
    // written again.
    m_frame.assign(static_cast<std::size_t>(m_frameSize.width) * m_frameSize.height, 0xFFFFFFFF);
    // A new pass is whole-dirty, so this copies the entire canvas into the frame.
    Present();
    // Replaces whatever Present queued with the whole frame, so the page redraws the margins as
    // well.
    m_changed = {0, 0, m_frameSize.width, m_frameSize.height};
}

// Zero until a drawing is loaded.
std::uint64_t Player::Duration() const { return m_pass ? m_pass->Duration() : 0; }

// Does nothing before a drawing is loaded.
void Player::Seek(std::uint64_t ms, bool snapshots)
{
    if (!m_pass)
        return;
    m_pass->Seek(ms, snapshots);
    Present();
}

// Forwards, the first start strictly after `ms`, capped at Duration; backwards, the last start
// strictly before it. With starts 10, 50 and 90, forwards from 50 gives 90 and backwards gives 10;
// backwards from 10 gives 0.
std::uint64_t Player::BatchStep(std::uint64_t ms, bool forward) const
{
    if (forward) {
        const auto next = std::upper_bound(m_batchStarts.begin(), m_batchStarts.end(), ms);
        return next == m_batchStarts.end() ? Duration() : std::min(*next, Duration());
    }
    const auto at = std::lower_bound(m_batchStarts.begin(), m_batchStarts.end(), ms);
    return at == m_batchStarts.begin() ? 0 : *std::prev(at);
}

// When the pass reports bands, band b covers rows b * DirtyBandRows up to (b + 1) * DirtyBandRows,
// and only its drawn columns, cut to the box, are converted. Empty bands mean the whole box
// changed.
void Player::Present()
{
    const render::Box box = m_pass->TakeDirty(m_bands);
    if (box.IsEmpty())
        return;
    if (m_bands.empty()) {
        Convert(box);
        return;
    }
    const auto rows = render::RasterCanvas::DirtyBandRows;
    for (std::size_t band = 0; band < m_bands.size(); ++band) {
        const render::Span columns = m_bands[band];
        if (!columns.IsEmpty())
            Convert(box.Intersected({columns.left, static_cast<std::int64_t>(band) * rows, columns.right,
                                     static_cast<std::int64_t>(band + 1) * rows}));
    }
}

void Player::Convert(const render::Box& box)
{
    if (box.IsEmpty())
        return;
    const auto& canvas = m_pass->Canvas();
    const std::span<const std::uint32_t> pixels = canvas.Pixels();
    // The canvas's words are 0x00BBGGRR: in memory R, G, B and a byte the
    // mix modes use, which the page takes for opaque.
    for (auto y = box.top; y < box.bottom; ++y) {
        // The canvas and the frame have different row lengths; the frame row is shifted down by
        // m_top and right by m_left.
        const std::uint32_t* from = pixels.data() + y * canvas.Width();
        std::uint32_t* to = m_frame.data() + (m_top + y) * m_frameSize.width + m_left;
        for (auto x = box.left; x < box.right; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    // The box in frame coordinates, as the page receives it.
    const std::int32_t framed[4] = {static_cast<std::int32_t>(box.left + m_left),
                                    static_cast<std::int32_t>(box.top + m_top),
                                    static_cast<std::int32_t>(box.right + m_left),
                                    static_cast<std::int32_t>(box.bottom + m_top)};
    // A box right below the last one with the same columns joins it.
    const std::size_t n = m_changed.size();
    // For example, a queued {4, 0, 20, 16} and a new {4, 16, 20, 32} become {4, 0, 20, 32}, so
    // bands converted one after another collapse into one box.
    if (n >= 4 && m_changed[n - 1] == framed[1] && m_changed[n - 4] == framed[0] && m_changed[n - 2] == framed[2]) {
        m_changed[n - 1] = framed[3];
        return;
    }
    m_changed.insert(m_changed.end(), framed, framed + 4);
    // Boxes that pile up unseen, as when the page is hidden, become one.
    if (m_changed.size() > 4 * MaxBoxes) {
        std::int32_t all[4] = {m_changed[0], m_changed[1], m_changed[2], m_changed[3]};
        for (std::size_t i = 4; i < m_changed.size(); i += 4) {
            all[0] = std::min(all[0], m_changed[i]);
            all[1] = std::min(all[1], m_changed[i + 1]);
            all[2] = std::max(all[2], m_changed[i + 2]);
            all[3] = std::max(all[3], m_changed[i + 3]);
        }
        m_changed.assign(all, all + 4);
    }
}

// Swapping hands out m_taken's storage, which Convert never touches, so the pointer stays valid
// until the next TakeDirty. Clearing after the swap empties the old list for the next boxes.
const std::int32_t* Player::TakeDirty(std::size_t& count)
{
    m_taken.swap(m_changed);
    m_changed.clear();
    count = m_taken.size() / 4;
    return m_taken.data();
}

}
