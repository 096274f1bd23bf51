// Which bytes of a record hold which field: for every payload layout, its
// fields with offset, size, signedness and meaning. This table is the one
// place that says so; the typed accessors of DrawRecord, the rescaler, the
// statistics and the listing all read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kritz {

enum class Layout : std::uint8_t {
    None,          // action 3, and every action that no reader interprets
    Point,         // 1, 2, 4
    ColorPoint,    // 6, 8, 14
    Box,           // 7, 18, 25
    Line,          // 12
    PenWidth,      // 13
    DrawingModes,  // 20
    Colors,        // 21
    Pause,         // 5
};
inline constexpr std::size_t LayoutCount = static_cast<std::size_t>(Layout::Pause) + 1;

// What a field means to those who draw or transform records.
enum class FieldRole : std::uint8_t {
    X,         // horizontal coordinate in pixels, growing to the right
    Y,         // vertical coordinate in pixels, growing downwards
    Color,     // 0x00BBGGRR
    Width,     // pen width in pixels
    Mode,      // an ordinal of the pen mode, pen style or brush style
    Duration,  // milliseconds
};

struct RecordField {
    std::string_view name;  // the file format's name
    std::uint8_t offset;    // from the start of the record
    std::uint8_t size;      // 1, 2 or 4 bytes, little-endian
    bool isSigned;          // two's complement
    FieldRole role;

    constexpr bool IsCoordinate() const { return role == FieldRole::X || role == FieldRole::Y; }

    // The value in a whole record's bytes, sign-extended when signed.
    constexpr std::int64_t Read(const std::uint8_t* record) const
    {
        const std::uint8_t* b = record + offset;
        switch (size) {
        case 1:
            return isSigned ? std::int64_t{static_cast<std::int8_t>(b[0])} : b[0];
        case 2: {
            const auto bits = static_cast<std::uint16_t>(b[0] | b[1] << 8);
            return isSigned ? std::int64_t{static_cast<std::int16_t>(bits)} : bits;
        }
        default: {
            const std::uint32_t bits = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
            return isSigned ? std::int64_t{static_cast<std::int32_t>(bits)} : bits;
        }
        }
    }

    // Stores the low `size` bytes of the value; no other byte changes.
    constexpr void Write(std::uint8_t* record, std::int64_t value) const
    {
        const auto bits = static_cast<std::uint64_t>(value);
        for (std::uint8_t i = 0; i < size; ++i)
            record[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
};

// Every field of every layout. The box layout puts the vertical coordinate
// first in each pair; the line layout pairs (x, y).
namespace field {
inline constexpr RecordField Delay{"Delay", 2, 2, false, FieldRole::Duration};

inline constexpr RecordField PointX{"X", 4, 4, true, FieldRole::X};
inline constexpr RecordField PointY{"Y", 8, 4, true, FieldRole::Y};

inline constexpr RecordField ColorPointColor{"Color", 4, 4, false, FieldRole::Color};
inline constexpr RecordField ColorPointX{"X", 8, 2, true, FieldRole::X};
inline constexpr RecordField ColorPointY{"Y", 10, 2, true, FieldRole::Y};

inline constexpr RecordField BoxTop{"Top", 4, 2, true, FieldRole::Y};
inline constexpr RecordField BoxLeft{"Left", 6, 2, true, FieldRole::X};
inline constexpr RecordField BoxBottom{"Bottom", 8, 2, true, FieldRole::Y};
inline constexpr RecordField BoxRight{"Right", 10, 2, true, FieldRole::X};

inline constexpr RecordField LineX1{"X1", 4, 2, true, FieldRole::X};
inline constexpr RecordField LineY1{"Y1", 6, 2, true, FieldRole::Y};
inline constexpr RecordField LineX2{"X2", 8, 2, true, FieldRole::X};
inline constexpr RecordField LineY2{"Y2", 10, 2, true, FieldRole::Y};

inline constexpr RecordField Width{"Width", 4, 4, true, FieldRole::Width};

inline constexpr RecordField PenMode{"PenMode", 4, 1, false, FieldRole::Mode};
inline constexpr RecordField PenStyle{"PenStyle", 6, 1, false, FieldRole::Mode};
inline constexpr RecordField BrushStyle{"BrushStyle", 8, 1, false, FieldRole::Mode};

inline constexpr RecordField PenColor{"PenColor", 4, 4, false, FieldRole::Color};
inline constexpr RecordField BrushColor{"BrushColor", 8, 4, false, FieldRole::Color};

inline constexpr RecordField Duration{"Duration", 4, 4, false, FieldRole::Duration};
}

namespace detail {
inline constexpr RecordField PointFields[]{field::PointX, field::PointY};
inline constexpr RecordField ColorPointFields[]{field::ColorPointColor, field::ColorPointX, field::ColorPointY};
inline constexpr RecordField BoxFields[]{field::BoxTop, field::BoxLeft, field::BoxBottom, field::BoxRight};
inline constexpr RecordField LineFields[]{field::LineX1, field::LineY1, field::LineX2, field::LineY2};
inline constexpr RecordField PenWidthFields[]{field::Width};
inline constexpr RecordField DrawingModesFields[]{field::PenMode, field::PenStyle, field::BrushStyle};
inline constexpr RecordField ColorsFields[]{field::PenColor, field::BrushColor};
inline constexpr RecordField PauseFields[]{field::Duration};
}

// The payload fields of a layout, in the order of their offsets. Known at
// compile time, so that a reader of one layout can have its offsets folded.
constexpr std::span<const RecordField> FieldsOf(Layout layout)
{
    switch (layout) {
    case Layout::Point:
        return detail::PointFields;
    case Layout::ColorPoint:
        return detail::ColorPointFields;
    case Layout::Box:
        return detail::BoxFields;
    case Layout::Line:
        return detail::LineFields;
    case Layout::PenWidth:
        return detail::PenWidthFields;
    case Layout::DrawingModes:
        return detail::DrawingModesFields;
    case Layout::Colors:
        return detail::ColorsFields;
    case Layout::Pause:
        return detail::PauseFields;
    case Layout::None:
        break;
    }
    return {};
}

}
