#include "KrzInfo.h"

#include "BlockRing.h"
#include "Pairs.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace kritz::krz {

namespace {

std::string Seconds(std::uint64_t ms)
{
    char text[40];
    std::snprintf(text, sizeof text, "%" PRIu64 ".%03u s", ms / 1000, static_cast<unsigned>(ms % 1000));
    return text;
}

std::string ColorText(std::int64_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// The coordinates of runs of records of layout L: the fields' offsets and
// sizes are constants here, which keeps the pass over a large file short.
template <Layout L>
void AddCoordinates(std::span<const DrawRecord> records, std::span<const InfoStats::Run> runs, Extent& x, Extent& y)
{
    for (const InfoStats::Run& run : runs) {
        for (const DrawRecord& r : records.subspan(run.begin, run.end - run.begin)) {
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                [[maybe_unused]] const auto add = [&](const RecordField& f) {
                    if (f.role == FieldRole::X)
                        x.Add(r.Get(f));
                    else if (f.role == FieldRole::Y)
                        y.Add(r.Get(f));
                };
                (add(FieldsOf(L)[I]), ...);
            }(std::make_index_sequence<FieldsOf(L).size()>());
        }
    }
}

// AddCoordinates of every layout, by the layout's number.
constexpr auto AddCoordinatesOf = []<std::size_t... L>(std::index_sequence<L...>) {
    return std::array{&AddCoordinates<Layout(L)>...};
}(std::make_index_sequence<LayoutCount>());

// Sums up with a second thread that counts the batches and the replay's
// duration, as long a task as all the rest, block by block behind the
// reading. False when the system gives no thread.
bool SumUpOnTwoThreads(RecordReader& reader, InfoStats& stats)
{
    BlockRing ring(4, BlockRecords);
    // Stopped and joined also when the reading fails.
    std::optional<RingThread> counter;
    try {
        counter.emplace(ring, [&] {
            for (auto block = ring.Take(); !block.empty(); block = ring.Take()) {
                stats.Pass().Add(block);
                ring.Release();
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    for (;;) {
        const auto block = reader.Next(ring.Free());
        ring.Fill(block.size());
        if (block.empty())
            break;
        stats.AddKinds(block);
    }
    counter->Join();
    return true;
}

}

InfoStats::InfoStats()
{
    for (std::size_t action = 0; action < m_layouts.size(); ++action)
        m_layouts[action] = LayoutOf(ActionId(action));
}

void InfoStats::AddKinds(std::span<const DrawRecord> records)
{
    m_records += records.size();
    while (!records.empty()) {
        const auto chunk = records.first(std::min(records.size(), ChunkRecords));
        AddChunk(chunk);
        records = records.subspan(chunk.size());
    }
}

// Records come in runs of one kind, such as the segments of a stroke: each
// run is counted at once, and the coordinates are read layout by layout, so
// that records of every kind in any order cost no wrong guess per record.
void InfoStats::AddChunk(std::span<const DrawRecord> records)
{
    for (std::uint32_t begin = 0; begin < records.size();) {
        const DrawRecord& first = records[begin];
        std::uint32_t end = begin + 1;
        while (end < records.size() && records[end].Kind() == first.Kind())
            ++end;
        auto& counts = m_counts[static_cast<std::uint8_t>(first.Group())];
        if (!counts)
            counts = std::make_unique<std::array<std::uint64_t, 256>>();
        (*counts)[static_cast<std::uint8_t>(first.Action())] += end - begin;
        m_runsByLayout[static_cast<std::size_t>(m_layouts[static_cast<std::uint8_t>(first.Action())])].push_back({begin, end});
        begin = end;
    }
    // Locals stay in registers, where the members might share memory with the
    // records as far as the compiler knows.
    Extent x = m_x;
    Extent y = m_y;
    for (std::size_t layout = 0; layout < LayoutCount; ++layout) {
        const std::span<const Run> same = m_runsByLayout[layout];
        AddCoordinatesOf[layout](records, same, x, y);
        m_runsByLayout[layout].clear();
    }
    m_x = x;
    m_y = y;
}

void InfoStats::Print(std::ostream& out, std::size_t trailingBytes) const
{
    out << "records: " << m_records << '\n';
    out << "trailing bytes ignored: " << trailingBytes << '\n';
    out << "records by kind:\n";
    for (unsigned group = 0; group < m_counts.size(); ++group) {
        if (!m_counts[group])
            continue;
        const auto& counts = *m_counts[group];
        for (unsigned action = 0; action < counts.size(); ++action) {
            if (counts[action] == 0)
                continue;
            const PairInfo* info = FindPair(GroupId(group), ActionId(action));
            out << "  " << (info ? info->name : "unknown") << " (group " << group << ", action " << action
                << "): " << counts[action] << '\n';
        }
    }
    if (m_x.Empty())
        out << "bounding box: none\n";
    else
        out << "bounding box: x " << m_x.min << " to " << m_x.max << ", y " << m_y.min << " to " << m_y.max << '\n';
    out << "total time, recorded delays: " << Seconds(m_pass.WaitMs(false)) << '\n';
    out << "total time, averaged delays: " << Seconds(m_pass.WaitMs(true)) << '\n';
    // One pass as the replay shows it: batch by batch, with the gap after each.
    out << "batches: " << m_pass.Duration(false).batches << '\n';
    out << "replay duration, recorded delays: " << Seconds(m_pass.Duration(false).milliseconds) << '\n';
    out << "replay duration, averaged delays: " << Seconds(m_pass.Duration(true).milliseconds) << '\n';
}

void RecordDump::Add(std::span<const DrawRecord> records)
{
    for (const DrawRecord& r : records) {
        if (!m_out)
            return;
        if (m_batcher.Leads(r) && m_index > 0)
            ++m_batch;
        const unsigned group = static_cast<unsigned>(r.Group());
        const unsigned action = static_cast<unsigned>(r.Action());
        const PairInfo* info = FindPair(r);
        const auto fields = FieldsOf(LayoutOf(r.Action()));
        if (m_json) {
            m_out << "{\"index\":" << m_index << ",\"batch\":" << m_batch << ",\"group\":" << group
                  << ",\"action\":" << action << ",\"delay\":" << r.Delay();
            for (const RecordField& f : fields)
                m_out << ",\"" << f.name << "\":" << r.Get(f);
            m_out << "}\n";
        } else {
            m_out << m_index << "  batch " << m_batch << "  " << (info ? info->name : "unknown") << " (group " << group
                  << ", action " << action << ")  delay " << r.Delay();
            for (const RecordField& f : fields)
                m_out << "  " << f.name << '='
                      << (f.role == FieldRole::Color ? ColorText(r.Get(f)) : std::to_string(r.Get(f)));
            m_out << '\n';
        }
        ++m_index;
    }
}

void SumUp(RecordReader& reader, InfoStats& stats)
{
    if (std::thread::hardware_concurrency() != 1 && SumUpOnTwoThreads(reader, stats))
        return;
    for (auto block = reader.Next(); !block.empty(); block = reader.Next())
        stats.Add(block);
}

void PrintInfo(std::ostream& out, std::span<const DrawRecord> records, std::size_t trailingBytes)
{
    InfoStats stats;
    stats.Add(records);
    stats.Print(out, trailingBytes);
}

void PrintDump(std::ostream& out, std::span<const DrawRecord> records, bool json)
{
    RecordDump(out, json).Add(records);
}

}
