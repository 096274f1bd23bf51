// Readers of whole files take records a block at a time and look rules up by
// kind; what they find must be what the replay's rules say record by record
// over the whole span.
#include "Batches.h"
#include "KrzInfo.h"
#include "Pairs.h"
#include "RecordIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kritz {
namespace {

// Records of the kinds the batch rule tells apart, in runs as drawings have
// them (mostly short, now and then long), with random payloads.
std::vector<DrawRecord> RandomRecords(std::mt19937& random, std::size_t count)
{
    // Each entry is written into bytes 0 and 1 of every record of one run, so a run repeats a
    // single pair, and entries are drawn uniformly by index.
    static constexpr std::uint8_t kinds[][2] = {
        {6, 6}, {6, 14}, {6, 13}, {6, 8}, {6, 21}, {5, 8}, {9, 8}, {5, 25}, {5, 7},
        {5, 13}, {9, 20}, {7, 5}, {2, 3}, {9, 1}, {4, 2}, {4, 14}, {9, 30},
    };
    std::vector<DrawRecord> records;
    while (records.size() < count) {
        const auto* kind = kinds[random() % std::size(kinds)];
        // One run in eight is long, 0 to 99 records, and the rest are 1 to 3. For example,
        // random() % 8 == 0 followed by random() % 100 == 57 gives a run of 57, cut short once
        // count is reached. A run of 0 adds nothing and the loop draws again.
        const std::size_t run = random() % 8 == 0 ? random() % 100 : 1 + random() % 3;
        for (std::size_t i = 0; i < run && records.size() < count; ++i) {
            DrawRecord::Bytes bytes;
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
            bytes[0] = kind[0];
            bytes[1] = kind[1];
            bytes[7] = 0;  // pauses of at most 2^24 ms keep the sums readable
            records.emplace_back(bytes);
        }
    }
    return records;
}

// Feeds the records to `add` in pieces of random sizes, empty ones included.
template <class Add>
void InPieces(std::mt19937& random, std::span<const DrawRecord> records, Add add)
{
    while (!records.empty()) {
        // Most pieces hold 0 to 39 records, and one draw in four allows up to 5999, which can
        // swallow a short list whole. n may be 0, so `add` must accept an empty span. The loop
        // still ends because later draws take records.
        const std::size_t n = std::min<std::size_t>(records.size(), random() % (random() % 4 == 0 ? 6000 : 40));
        add(records.first(n));
        records = records.subspan(n);
    }
}

TEST(WholeFile, BatchesAndDurationsMatchTheWholeSpan)
{
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        // Sizes run from 0 to 299, so an empty drawing is covered too.
        const auto records = RandomRecords(random, random() % 300);
        std::vector<bool> expected(records.size());
        // The reference leads come from BatchEnd walking the whole span from index 0: each index
        // it lands on starts a batch.
        for (std::size_t lead = 0; lead < records.size(); lead = BatchEnd(records, lead))
            expected[lead] = true;

        // Batcher sees one record at a time and must mark the same leads as the whole-span walk.
        Batcher batcher;
        std::vector<bool> leads;
        for (const DrawRecord& r : records)
            leads.push_back(batcher.Leads(r));
        ASSERT_EQ(leads, expected) << "round " << round;

        PassCounter pass;
        // PassCounter gets the same records in random pieces, so its totals must not depend on
        // where the pieces break.
        InPieces(random, records, [&](auto piece) { pass.Add(piece); });
        for (bool averaged : {false, true}) {
            const ReplayDuration whole = PassDuration(records, averaged);
            ASSERT_EQ(pass.Duration(averaged).batches, whole.batches) << "round " << round;
            ASSERT_EQ(pass.Duration(averaged).milliseconds, whole.milliseconds) << "round " << round;
            // Waiting is the whole duration less BatchGapMs per batch. For example, 3 batches and
            // 900 ms give 900 - 3 * BatchGapMs.
            ASSERT_EQ(pass.WaitMs(averaged), whole.milliseconds - whole.batches * BatchGapMs);
        }
    }
}

// krz info as it once was, record by record over the whole span.
std::string PlainInfo(std::span<const DrawRecord> records)
{
    // A std::map keeps the kinds sorted by group then action, so InfoStats::Print must list them
    // in that order for the two strings to be equal.
    std::map<std::pair<int, int>, std::size_t> counts;
    // Holds min x, max x, min y and max y. When no record has a coordinate field, the starting
    // extremes stay and are printed as they are; InfoFigures starts from the same values, so both
    // sides agree then.
    std::int64_t box[4] = {INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
    for (const DrawRecord& r : records) {
        ++counts[{int(r.Group()), int(r.Action())}];
        for (const RecordField& f : FieldsOf(LayoutOf(r.Action()))) {
            if (f.IsCoordinate()) {
                // Fields with the X role widen the first pair; every other coordinate field widens
                // the second.
                std::int64_t* extent = f.role == FieldRole::X ? box : box + 2;
                extent[0] = std::min(extent[0], r.Get(f));
                extent[1] = std::max(extent[1], r.Get(f));
            }
        }
    }
    std::ostringstream out;
    for (const auto& [kind, count] : counts)
        out << kind.first << '/' << kind.second << ": " << count << '\n';
    for (std::int64_t v : box)
        out << v << ' ';
    for (bool averaged : {false, true})
        out << PassDuration(records, averaged).milliseconds << ' ';
    return out.str();
}

// The same figures from the lines of InfoStats::Print.
std::string InfoFigures(const krz::InfoStats& stats)
{
    std::ostringstream printed;
    stats.Print(printed, 0);
    std::istringstream lines(printed.str());
    std::ostringstream out;
    std::int64_t box[4] = {INT64_MAX, INT64_MIN, INT64_MAX, INT64_MIN};
    std::string replay[2];
    for (std::string line; std::getline(lines, line);) {
        int group, action;
        std::size_t count;
        // %*[^(] skips the kind's name up to its parenthesis. Only lines yielding all three
        // numbers count as kind lines.
        if (std::sscanf(line.c_str(), "  %*[^(](group %d, action %d): %zu", &group, &action, &count) == 3)
            out << group << '/' << action << ": " << count << '\n';
        long long x0, x1, y0, y1;
        if (std::sscanf(line.c_str(), "bounding box: x %lld to %lld, y %lld to %lld", &x0, &x1, &y0, &y1) == 4)
            std::tie(box[0], box[1], box[2], box[3]) = std::tie(x0, x1, y0, y1);
        for (int i = 0; i < 2; ++i) {
            const std::string head = i == 0 ? "replay duration, recorded delays: " : "replay duration, averaged delays: ";
            if (line.starts_with(head)) {
                replay[i] = line.substr(head.size());
                // Dots are removed and std::stoull stops at the first non-digit. So "12.345 ms"
                // reads as 12345, and leading zeros drop out through the round trip to text.
                replay[i].erase(std::remove(replay[i].begin(), replay[i].end(), '.'), replay[i].end());
                replay[i] = std::to_string(std::stoull(replay[i]));
            }
        }
    }
    for (std::int64_t v : box)
        out << v << ' ';
    // A replay line that is never printed leaves its figure empty, which cannot equal PlainInfo's
    // number.
    return out.str() + replay[0] + ' ' + replay[1] + ' ';
}

TEST(WholeFile, InfoInPiecesCountsAsARecordByRecordPass)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // Past the summary's chunks of 4096 records now and then.
        const auto records = RandomRecords(random, random() % 3 == 0 ? 9000 : random() % 200);
        krz::InfoStats stats;
        InPieces(random, records, [&](auto piece) { stats.Add(piece); });
        ASSERT_EQ(InfoFigures(stats), PlainInfo(records)) << "round " << round;
    }
}

// Reads as a file does until `good` bytes, then fails.
class BreakingSource final : public ByteSource {
public:
    explicit BreakingSource(std::size_t good) : m_left(good) {}
    std::size_t Read(std::span<std::uint8_t> into) override
    {
        // Once the good bytes are spent, every read throws. When good is 0, that includes the very
        // first read.
        if (m_left == 0)
            throw IoError("read failed");
        const std::size_t n = std::min(into.size(), m_left);
        std::fill_n(into.begin(), n, std::uint8_t{6});
        m_left -= n;
        return n;
    }

private:
    std::size_t m_left;
};

// Summing up may take a second thread, which a failed read must end too.
TEST(WholeFile, AFailedReadEndsTheSummary)
{
    // With 0, the first read fails. With the other size, five full blocks are handed out, then the
    // read fails 7 bytes into the next record.
    for (std::size_t good : {std::size_t{0}, 5 * BlockRecords * DrawRecord::Size + 7}) {
        BreakingSource source(good);
        RecordReader reader(source);
        krz::InfoStats stats;
        // SumUp must pass the IoError on, even if a second thread is summing, rather than return
        // or hang.
        EXPECT_THROW(krz::SumUp(reader, stats), IoError) << good;
    }
}

// Hands out at most `step` bytes per read.
class TrickleSource final : public ByteSource {
public:
    TrickleSource(std::span<const std::uint8_t> bytes, std::size_t step) : m_inner(bytes), m_step(step) {}
    // Capping each read at m_step forces the reader to build records from several short reads.
    std::size_t Read(std::span<std::uint8_t> into) override { return m_inner.Read(into.first(std::min(into.size(), m_step))); }

private:
    MemorySource m_inner;
    std::size_t m_step;
};

TEST(WholeFile, ReaderHandsOutWholeRecordsABlockAtATime)
{
    // Records are 12 bytes here. The sizes 11, 12, 35, 36 and 37 fall one short of, exactly on,
    // and one past a record boundary.
    for (std::size_t size : {0, 11, 12, 35, 36, 37, 100}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        for (std::size_t step : {1, 5, 12, 1000}) {
            TrickleSource source(bytes, step);
            // With at most 3 records per block, 100 bytes (8 records) need at least three blocks.
            RecordReader reader(source, 3);
            std::vector<std::uint8_t> read;
            for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
                EXPECT_LE(block.size(), 3u);
                for (const DrawRecord& r : block)
                    read.insert(read.end(), r.Raw().begin(), r.Raw().end());
            }
            // Only whole records come out. For example, 37 bytes give 36 bytes of records and 1
            // trailing byte.
            EXPECT_EQ(read, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size / 12 * 12))
                << size << " bytes, step " << step;
            EXPECT_EQ(reader.TrailingBytes(), size % 12);
        }
    }
}

TEST(WholeFile, PairLookUpAgreesWithASearchOfTheKnownPairs)
{
    // Checks all 65536 group and action byte pairs against a linear search.
    for (unsigned group = 0; group < 256; ++group) {
        for (unsigned action = 0; action < 256; ++action) {
            const PairInfo* found = nullptr;
            for (const PairInfo& p : KnownPairs()) {
                // Point actions match on action alone, whatever the group, while every other pair
                // needs both bytes to match. The first match in KnownPairs wins.
                const bool pointRecord = p.action == ActionId::acPoint1 || p.action == ActionId::acPoint2;
                if (unsigned(p.action) == action && (pointRecord || unsigned(p.group) == group)) {
                    found = &p;
                    break;
                }
            }
            // Pointers are compared, so FindPair must return the very entry that KnownPairs holds.
            ASSERT_EQ(FindPair(GroupId(group), ActionId(action)), found) << group << '/' << action;
        }
    }
}

}
}
