// Readers of whole files take records a block at a time and look rules up by
// kind; what they find must be what the rules say record by record.
#include "Batches.h"
#include "Pairs.h"
#include "RecordIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kritz {
namespace {

// Records of the kinds the batch rule tells apart, in runs as drawings have
// them (mostly short, now and then long), with random payloads.
std::vector<DrawRecord> RandomRecords(std::mt19937& random, std::size_t count)
{
    static constexpr std::uint8_t kinds[][2] = {
        {6, 6}, {6, 14}, {6, 13}, {6, 8}, {6, 21}, {5, 8}, {9, 8}, {5, 25}, {5, 7},
        {5, 13}, {9, 20}, {7, 5}, {2, 3}, {9, 1}, {4, 2}, {4, 14}, {9, 30},
    };
    std::vector<DrawRecord> records;
    while (records.size() < count) {
        const auto* kind = kinds[random() % std::size(kinds)];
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
        const std::size_t n = std::min<std::size_t>(records.size(), random() % (random() % 4 == 0 ? 6000 : 40));
        add(records.first(n));
        records = records.subspan(n);
    }
}

TEST(WholeFile, BatchesAndDurationsMatchTheWholeSpan)
{
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        const auto records = RandomRecords(random, random() % 300);
        std::vector<bool> expected(records.size());
        for (std::size_t lead = 0; lead < records.size(); lead = BatchEnd(records, lead))
            expected[lead] = true;

        Batcher batcher;
        std::vector<bool> leads;
        for (const DrawRecord& r : records)
            leads.push_back(batcher.Leads(r));
        ASSERT_EQ(leads, expected) << "round " << round;

        PassCounter pass;
        InPieces(random, records, [&](auto piece) { pass.Add(piece); });
        for (bool averaged : {false, true}) {
            const ReplayDuration whole = PassDuration(records, averaged);
            ASSERT_EQ(pass.Duration(averaged).batches, whole.batches) << "round " << round;
            ASSERT_EQ(pass.Duration(averaged).milliseconds, whole.milliseconds) << "round " << round;
            ASSERT_EQ(pass.WaitMs(averaged), whole.milliseconds - whole.batches * BatchGapMs);
        }
    }
}

// Hands out at most `step` bytes per read.
class TrickleSource final : public ByteSource {
public:
    TrickleSource(std::span<const std::uint8_t> bytes, std::size_t step) : m_inner(bytes), m_step(step) {}
    std::size_t Read(std::span<std::uint8_t> into) override { return m_inner.Read(into.first(std::min(into.size(), m_step))); }

private:
    MemorySource m_inner;
    std::size_t m_step;
};

TEST(WholeFile, ReaderHandsOutWholeRecordsABlockAtATime)
{
    for (std::size_t size : {0, 11, 12, 35, 36, 37, 100}) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        for (std::size_t step : {1, 5, 12, 1000}) {
            TrickleSource source(bytes, step);
            RecordReader reader(source, 3);
            std::vector<std::uint8_t> read;
            for (auto block = reader.Next(); !block.empty(); block = reader.Next()) {
                EXPECT_LE(block.size(), 3u);
                for (const DrawRecord& r : block)
                    read.insert(read.end(), r.Raw().begin(), r.Raw().end());
            }
            EXPECT_EQ(read, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size / 12 * 12))
                << size << " bytes, step " << step;
            EXPECT_EQ(reader.TrailingBytes(), size % 12);
        }
    }
}

TEST(WholeFile, PairLookUpAgreesWithASearchOfTheKnownPairs)
{
    for (unsigned group = 0; group < 256; ++group) {
        for (unsigned action = 0; action < 256; ++action) {
            const PairInfo* found = nullptr;
            for (const PairInfo& p : KnownPairs()) {
                const bool pointRecord = p.action == ActionId::acPoint1 || p.action == ActionId::acPoint2;
                if (unsigned(p.action) == action && (pointRecord || unsigned(p.group) == group)) {
                    found = &p;
                    break;
                }
            }
            ASSERT_EQ(FindPair(GroupId(group), ActionId(action)), found) << group << '/' << action;
        }
    }
}

}
}
