/*
 * Holds the named (group, action) pairs and a compile-time index of all 65,536 kinds into them, so
 * FindPair is a single array read. The index stores an entry's position plus one in a byte, which
 * leaves 0 for kinds that no entry names.
 */
#include "Pairs.h"

#include <array>

namespace kritz {

namespace {

using enum GroupId;
using enum ActionId;

constexpr std::array s_pairs{
    PairInfo{grScreen, acClear, "clear", false},
    PairInfo{grShape, acRecolor, "recolour square", false},
    PairInfo{grShape, acEllipse, "ellipse", true},
    PairInfo{grShape, acFloodFill, "flood fill", true},
    PairInfo{grShape, acLine, "line", true},
    PairInfo{grShape, acRoundRect, "rounded rectangle", true},
    PairInfo{grShape, acRectangle, "rectangle", true},
    PairInfo{grPen, acStrokeStart, "stroke start", true},
    PairInfo{grPen, acPenWidth, "pen width", false},
    PairInfo{grPen, acStrokeTo, "stroke segment", true},
    PairInfo{grPen, acDrawModes, "drawing modes", false},
    PairInfo{grPen, acColors, "colours", false},
    PairInfo{grPause, acPause, "pause", false},
    PairInfo{GroupId{0}, acPoint1, "point record", false},
    PairInfo{GroupId{0}, acPoint2, "point record", false},
};

// As DrawRecord::Kind.
constexpr std::size_t Key(unsigned group, ActionId action) { return group << 8 | static_cast<unsigned>(action); }

// For every kind, 1 + the index of its entry, 0 where none: one look-up per
// record, which readers of whole files make by the million. The first entry
// that fits wins.
constexpr auto s_index = [] {
    std::array<std::uint8_t, KindCount> index{};
    // Keeps every position plus one within the byte the index stores.
    static_assert(s_pairs.size() < 256);
    // Entries are written from last to first, so an earlier entry overwrites a later one for the
    // same kind, and the first that fits wins.
    for (std::size_t i = s_pairs.size(); i-- > 0;) {
        const PairInfo& p = s_pairs[i];
        // The point records are indexed under all 256 groups, so kinds (5, 1) and (0, 1) both find
        // the first point entry; every other entry only under its own group.
        const bool pointRecord = p.action == acPoint1 || p.action == acPoint2;
        for (unsigned group = 0; group < 256; ++group) {
            if (pointRecord || group == static_cast<unsigned>(p.group))
                index[Key(group, p.action)] = static_cast<std::uint8_t>(i + 1);
        }
    }
    return index;
}();

}

std::span<const PairInfo> KnownPairs() { return s_pairs; }

const PairInfo* FindPair(GroupId group, ActionId action)
{
    const std::uint8_t entry = s_index[Key(static_cast<unsigned>(group), action)];
    // Entry 1 is s_pairs[0]: kind (2, 3) holds 1 and finds the clear entry.
    return entry ? &s_pairs[entry - 1] : nullptr;
}

}
