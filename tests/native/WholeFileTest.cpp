// Readers of whole files take records a block at a time and look rules up by
// kind; what they find must be what the rules say record by record.
#include "Pairs.h"
#include "RecordIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kritz {
namespace {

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
