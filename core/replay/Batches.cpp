#include "Batches.h"

#include "Pairs.h"

#include <array>

namespace kritz {

namespace {

bool IsStrokeStart(const DrawRecord& r) { return r.Group() == GroupId::grPen && r.Action() == ActionId::acStrokeStart; }

bool IsAttribute(ActionId action)
{
    return action == ActionId::acPenWidth || action == ActionId::acDrawModes || action == ActionId::acColors;
}

// Whether a record of one kind joins a batch, by its lead. The rule asks no
// more of the lead than this, so that readers of whole files can look it up
// by kind.
struct Joining {
    bool sameKind;   // a lead of the record's own group and action
    bool penLead;    // a lead of another kind from the pen group
    bool otherLead;  // a lead of another kind from another group
};

Joining JoiningOf(GroupId group, ActionId action)
{
    // Pen records join a pen lead, except the start of the next stroke.
    if (group == GroupId::grPen) {
        const bool joins = action != ActionId::acStrokeStart;
        return {joins, joins, false};
    }
    // A fill stands alone.
    if (action == ActionId::acFloodFill)
        return {false, false, false};
    // Like shapes run together; an attribute joins whatever went before.
    const bool attribute = IsAttribute(action);
    return {true, attribute, attribute};
}

bool Joins(const DrawRecord& lead, const DrawRecord& r)
{
    const Joining joining = JoiningOf(r.Group(), r.Action());
    if (lead.Kind() == r.Kind())
        return joining.sameKind;
    return lead.Group() == GroupId::grPen ? joining.penLead : joining.otherLead;
}

enum class WaitSource : std::uint8_t { Nothing, Delay, Duration };

WaitSource WaitSourceOf(GroupId group, ActionId action)
{
    const PairInfo* pair = FindPair(group, action);
    if (!pair)
        return WaitSource::Nothing;
    if (pair->usesDelay)
        return WaitSource::Delay;
    if (pair->group == GroupId::grPause)
        return WaitSource::Duration;
    return WaitSource::Nothing;
}

// `value` where the condition holds, else 0, by a mask: readers of whole
// files meet records of every kind in any order, where a branch per record
// would often guess wrong.
std::uint32_t Only(bool condition, std::uint32_t value) { return value & (0u - condition); }

std::uint32_t Wait(WaitSource source, const DrawRecord& record, bool averagedDelays)
{
    return Only(source == WaitSource::Delay, StrokeDelay(record.Delay(), averagedDelays)) +
           Only(source == WaitSource::Duration, record.Pause().Duration);
}

}

// Everything a pass asks of a record's kind, looked up once per record; two
// bytes, so that the table of every kind stays in the cache.
struct Batcher::Rule {
    bool joinsSameKind : 1;   // see Joining
    bool joinsPenLead : 1;
    bool joinsOtherLead : 1;
    bool pen : 1;
    bool opens : 1;      // as a lead, lets later records join
    bool keepsLead : 1;  // joining, leaves an older lead of another kind in place
    WaitSource wait;
};

namespace {

const std::array<Batcher::Rule, KindCount>& Rules()
{
    static const auto rules = [] {
        std::array<Batcher::Rule, KindCount> table{};
        for (std::size_t kind = 0; kind < table.size(); ++kind) {
            const DrawRecord r(GroupId(kind >> 8), ActionId(kind & 0xFF));
            const Joining joining = JoiningOf(r.Group(), r.Action());
            const bool pen = r.Group() == GroupId::grPen;
            // A record that joins its own kind's lead, or a pen record that
            // joins a pen lead, leaves the batch as its own lead would; only
            // one that joins another group's lead keeps that lead.
            table[kind] = {joining.sameKind,
                           joining.penLead,
                           joining.otherLead,
                           pen,
                           IsStrokeStart(r) || joining.sameKind,
                           joining.otherLead || (joining.penLead && !pen),
                           WaitSourceOf(r.Group(), r.Action())};
        }
        return table;
    }();
    return rules;
}

}

std::size_t BatchEnd(std::span<const DrawRecord> records, std::size_t lead)
{
    const DrawRecord& first = records[lead];
    std::size_t end = lead;
    if (IsStrokeStart(first))
        ++end;
    while (end < records.size() && Joins(first, records[end]))
        ++end;
    return end > lead ? end : lead + 1;
}

bool Batcher::Step(std::uint16_t kind, const Rule& rule)
{
    const bool same = kind == m_leadKind;
    const bool joins = (same & rule.joinsSameKind) | (!same & m_leadPen & rule.joinsPenLead) |
                       (!same & !m_leadPen & rule.joinsOtherLead);
    // As in BatchEnd: a lead that would not join itself (a fill) stands alone.
    const bool leads = !(m_open & joins);
    if (!leads & rule.keepsLead)
        return false;
    // Any other record leaves the state as if it led, whether it did or not
    // (see Rules): the state after it does not wait for the state before it,
    // and the rare records that keep a lead are the one branch.
    m_leadKind = kind;
    m_leadPen = rule.pen;
    m_open = rule.opens;
    return leads;
}

bool Batcher::Leads(const DrawRecord& record)
{
    return Step(record.Kind(), Rules()[record.Kind()]);
}

std::uint32_t RecordWait(const DrawRecord& record, bool averagedDelays)
{
    return Wait(WaitSourceOf(record.Group(), record.Action()), record, averagedDelays);
}

std::uint32_t Pacing::Wait(const DrawRecord& record) const
{
    return Cut(RecordWait(record, averagedDelays));
}

ReplayDuration PassDuration(std::span<const DrawRecord> records, const Pacing& pacing)
{
    ReplayDuration duration;
    for (std::size_t lead = 0; lead < records.size();) {
        const std::size_t end = BatchEnd(records, lead);
        for (std::size_t i = lead; i < end; ++i)
            duration.milliseconds += pacing.Wait(records[i]);
        duration.milliseconds += pacing.Gap();
        ++duration.batches;
        lead = end;
    }
    return duration;
}

void PassCounter::Add(std::span<const DrawRecord> records)
{
    const auto& rules = Rules();
    // Locals, which stay in registers: the members might share memory with
    // the records' bytes as far as the compiler knows.
    Batcher batcher = m_batcher;
    std::size_t batches = m_batches;
    std::uint64_t recordedMs = m_waitMs[0];
    std::uint64_t averagedMs = m_waitMs[1];
    std::uint32_t runKind = m_runKind;
    bool runLeads = m_runLeads;
    for (const DrawRecord& r : records) {
        const std::uint16_t kind = r.Kind();
        const Batcher::Rule& rule = rules[kind];
        recordedMs += Wait(rule.wait, r, false);
        averagedMs += Wait(rule.wait, r, true);
        // Records come in runs of one kind, such as the segments of a stroke,
        // and all of a run but the first lead alike: none after a first that
        // kept an older lead, else as a record behind a lead of its own kind.
        if (kind == runKind) {
            batches += runLeads;
            continue;
        }
        const bool leads = batcher.Step(kind, rule);
        batches += leads;
        runKind = kind;
        runLeads = (leads | !rule.keepsLead) & !(rule.opens & rule.joinsSameKind);
    }
    m_batcher = batcher;
    m_batches = batches;
    m_waitMs[0] = recordedMs;
    m_waitMs[1] = averagedMs;
    m_runKind = runKind;
    m_runLeads = runLeads;
}

}
