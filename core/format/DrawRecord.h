// One 12-byte drawing record of an animation file (.Krz).
//
// The record is kept as the exact bytes of the file; every field is decoded on
// demand with explicit little-endian reads, so nothing depends on the host's
// byte order or alignment, and bytes that no reader interprets survive a
// rewrite untouched.
#pragma once

#include "RecordFields.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kritz {

// Category of a step; the player dispatches on it first. Any byte value can
// occur in a file, so the enumeration is open.
enum class GroupId : std::uint8_t {
    grScreen = 2,
    grShape = 5,
    grPen = 6,
    grPause = 7,
};

// The step within its group. Its value alone chooses the payload layout.
// Actions 1 and 2 are the point records, which have no name of their own.
enum class ActionId : std::uint8_t {
    acPoint1 = 1,
    acPoint2 = 2,
    acClear = 3,
    acRecolor = 4,
    acPause = 5,
    acStrokeStart = 6,
    acEllipse = 7,
    acFloodFill = 8,
    acLine = 12,
    acPenWidth = 13,
    acStrokeTo = 14,
    acRoundRect = 18,
    acDrawModes = 20,
    acColors = 21,
    acRectangle = 25,
};

// Payload layouts. Field names are those of the file format.
struct PointLayout {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};
struct ColorPointLayout {
    std::uint32_t Color = 0;
    std::int16_t X = 0;
    std::int16_t Y = 0;
};
// Vertical coordinate first in each pair.
struct BoxLayout {
    std::int16_t Top = 0;
    std::int16_t Left = 0;
    std::int16_t Bottom = 0;
    std::int16_t Right = 0;
};
struct LineLayout {
    std::int16_t X1 = 0;
    std::int16_t Y1 = 0;
    std::int16_t X2 = 0;
    std::int16_t Y2 = 0;
};
struct PenWidthRecord {
    std::int32_t Width = 0;
};
struct DrawingModesRecord {
    std::uint8_t PenMode = 0;
    std::uint8_t PenStyle = 0;
    std::uint8_t BrushStyle = 0;
};
struct ColorsRecord {
    std::uint32_t PenColor = 0;
    std::uint32_t BrushColor = 0;
};
struct PauseRecord {
    std::uint32_t Duration = 0;
};

// Every (group, action) pair: the size of a table by DrawRecord::Kind.
inline constexpr std::size_t KindCount = 256 * 256;

// The payload layout that an action selects, whatever the group.
Layout LayoutOf(ActionId action);

class DrawRecord {
public:
    static constexpr std::size_t Size = 12;
    using Bytes = std::array<std::uint8_t, Size>;

    DrawRecord() = default;
    explicit DrawRecord(const Bytes& bytes) : m_bytes(bytes) {}
    DrawRecord(GroupId group, ActionId action, std::uint16_t delay = 0);

    GroupId Group() const { return GroupId{m_bytes[0]}; }
    ActionId Action() const { return ActionId{m_bytes[1]}; }
    // Group and action as one number, group << 8 | action, for tables by kind.
    std::uint16_t Kind() const { return static_cast<std::uint16_t>(m_bytes[0] << 8 | m_bytes[1]); }
    std::uint16_t Delay() const { return As<std::uint16_t>(field::Delay); }
    void SetDelay(std::uint16_t delay) { Put(field::Delay, delay); }

    PointLayout Point() const { return {As<std::int32_t>(field::PointX), As<std::int32_t>(field::PointY)}; }
    ColorPointLayout ColorPoint() const
    {
        return {As<std::uint32_t>(field::ColorPointColor), As<std::int16_t>(field::ColorPointX),
                As<std::int16_t>(field::ColorPointY)};
    }
    BoxLayout Box() const
    {
        return {As<std::int16_t>(field::BoxTop), As<std::int16_t>(field::BoxLeft), As<std::int16_t>(field::BoxBottom),
                As<std::int16_t>(field::BoxRight)};
    }
    LineLayout Line() const
    {
        return {As<std::int16_t>(field::LineX1), As<std::int16_t>(field::LineY1), As<std::int16_t>(field::LineX2),
                As<std::int16_t>(field::LineY2)};
    }
    PenWidthRecord PenWidth() const { return {As<std::int32_t>(field::Width)}; }
    DrawingModesRecord DrawingModes() const
    {
        return {As<std::uint8_t>(field::PenMode), As<std::uint8_t>(field::PenStyle), As<std::uint8_t>(field::BrushStyle)};
    }
    ColorsRecord Colors() const { return {As<std::uint32_t>(field::PenColor), As<std::uint32_t>(field::BrushColor)}; }
    PauseRecord Pause() const { return {As<std::uint32_t>(field::Duration)}; }

    // Any field of the table: its value, and storing a value's low bytes.
    std::int64_t Get(const RecordField& f) const { return f.Read(m_bytes.data()); }
    void Put(const RecordField& f, std::int64_t value) { f.Write(m_bytes.data(), value); }

    // Setters write only the bytes of their layout; all others stay as they are.
    DrawRecord& Set(const PointLayout& p);
    DrawRecord& Set(const ColorPointLayout& p);
    DrawRecord& Set(const BoxLayout& b);
    DrawRecord& Set(const LineLayout& l);
    DrawRecord& Set(const PenWidthRecord& w);
    DrawRecord& Set(const DrawingModesRecord& m);
    DrawRecord& Set(const ColorsRecord& c);
    DrawRecord& Set(const PauseRecord& p);

    const Bytes& Raw() const { return m_bytes; }
    Bytes& Raw() { return m_bytes; }

    friend bool operator==(const DrawRecord&, const DrawRecord&) = default;

private:
    template <class T>
    T As(const RecordField& f) const
    {
        return static_cast<T>(Get(f));
    }

    Bytes m_bytes{};
};

static_assert(sizeof(DrawRecord) == DrawRecord::Size, "records are held contiguously, 12 bytes each");

}
