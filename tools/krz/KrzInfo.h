#pragma once

#include "Batches.h"
#include "DrawRecord.h"
#include "RecordIo.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

namespace kritz::krz {

// Extent of one axis over the coordinates seen.
struct Extent {
    std::int64_t min = INT64_MAX;
    std::int64_t max = INT64_MIN;

    void Add(std::int64_t v)
    {
        min = v < min ? v : min;
        max = v > max ? v : max;
    }
    bool Empty() const { return min > max; }
};

// Summary of an animation: record counts by kind, bounding box of the
// coordinates, total recorded time, batches and the replay's duration.
// Records come a block at a time, so that any file is summarised in one pass
// in bounded memory.
class InfoStats {
public:
    InfoStats();
    void Add(std::span<const DrawRecord> records)
    {
        AddKinds(records);
        m_pass.Add(records);
    }
    // The two halves of Add, for two threads: the counts by kind and the
    // bounding box; the batches and the replay's duration.
    void AddKinds(std::span<const DrawRecord> records);
    PassCounter& Pass() { return m_pass; }

    void Print(std::ostream& out, std::size_t trailingBytes) const;

    // Records [begin, end) of a chunk, all of one kind.
    struct Run {
        std::uint32_t begin;
        std::uint32_t end;
    };

private:
    // Records are taken in chunks, so that their runs fit in bounded memory.
    static constexpr std::size_t ChunkRecords = 4096;
    void AddChunk(std::span<const DrawRecord> records);

    std::array<Layout, 256> m_layouts;                         // by action
    std::array<std::vector<Run>, LayoutCount> m_runsByLayout;  // of a chunk
    // By group and action: a table of the 256 actions for each group met,
    // as a file holds records of few groups.
    std::array<std::unique_ptr<std::array<std::uint64_t, 256>>, 256> m_counts;
    std::uint64_t m_records = 0;
    Extent m_x, m_y;
    PassCounter m_pass;
};

// Sums up every record the reader hands out: on two threads where the system
// gives them, the second counting the batches and the replay's duration.
// Throws what the reader throws.
void SumUp(RecordReader& reader, InfoStats& stats);

// Lists records one line each, a block at a time; `json` gives one JSON
// object per line.
class RecordDump {
public:
    RecordDump(std::ostream& out, bool json) : m_out(out), m_json(json) {}
    // Stops early when the output fails.
    void Add(std::span<const DrawRecord> records);

private:
    std::ostream& m_out;
    bool m_json;
    std::size_t m_index = 0;
    std::size_t m_batch = 0;
    Batcher m_batcher;
};

// Both over records held whole.
void PrintInfo(std::ostream& out, std::span<const DrawRecord> records, std::size_t trailingBytes);
void PrintDump(std::ostream& out, std::span<const DrawRecord> records, bool json);

}
