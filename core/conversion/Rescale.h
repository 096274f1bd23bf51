// Rescaling the coordinates of drawing records.
#pragma once

#include "DrawRecord.h"
#include "Factor.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace kritz {

// The rescaling of one run: a factor for each axis, and the layout of every
// action, taken from the field table once instead of for each record.
class Rescaler {
public:
    Rescaler(const Factor& horizontal, const Factor& vertical);

    // Multiplies every coordinate field of the record, chosen by its action's
    // layout alone, by the factor of the field's axis; a 16-bit field keeps
    // the low 16 bits of the result. All other bytes stay as they are.
    // Returns false when a result leaves the signed 32-bit range; that field
    // and the ones after it are then left unchanged.
    bool Rescale(DrawRecord& record) const { return Rescale(std::span(&record, 1)); }

    // Each record in turn as above, up to the first that fails; the records
    // after it are then left unchanged.
    bool Rescale(std::span<DrawRecord> records) const
    {
        // Inline, with every layout's fields known at compile time: the
        // rescaler runs for every record of a file, faster than the disk.
        // The factors are copied, since a store through the records' bytes
        // could change any member as far as the compiler knows.
        const Factor horizontal = m_horizontal;
        const Factor vertical = m_vertical;
        for (DrawRecord& record : records) {
            const Layout layout = m_layouts[static_cast<std::uint8_t>(record.Action())];
            if (!RescaleAs(layout, record.Raw().data(), horizontal, vertical))
                return false;
        }
        return true;
    }

private:
    static bool RescaleAs(Layout layout, std::uint8_t* bytes, const Factor& horizontal, const Factor& vertical)
    {
        switch (layout) {
        case Layout::None:
            return true;
        case Layout::Point:
            return RescaleFields<Layout::Point>(bytes, horizontal, vertical);
        case Layout::ColorPoint:
            return RescaleFields<Layout::ColorPoint>(bytes, horizontal, vertical);
        case Layout::Box:
            return RescaleFields<Layout::Box>(bytes, horizontal, vertical);
        case Layout::Line:
            return RescaleFields<Layout::Line>(bytes, horizontal, vertical);
        case Layout::PenWidth:
            return RescaleFields<Layout::PenWidth>(bytes, horizontal, vertical);
        case Layout::DrawingModes:
            return RescaleFields<Layout::DrawingModes>(bytes, horizontal, vertical);
        case Layout::Colors:
            return RescaleFields<Layout::Colors>(bytes, horizontal, vertical);
        case Layout::Pause:
            return RescaleFields<Layout::Pause>(bytes, horizontal, vertical);
        }
        return true;
    }

    // The fields of the layout in their order, stopping at the first that
    // fails.
    template <Layout L>
    static bool RescaleFields(std::uint8_t* bytes, const Factor& horizontal, const Factor& vertical)
    {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (RescaleField<L, I>(bytes, horizontal, vertical) && ...);
        }(std::make_index_sequence<FieldsOf(L).size()>{});
    }

    template <Layout L, std::size_t I>
    static bool RescaleField(std::uint8_t* bytes, const Factor& horizontal, const Factor& vertical)
    {
        constexpr RecordField F = FieldsOf(L)[I];
        if constexpr (!F.IsCoordinate()) {
            return true;
        } else {
            const Factor& factor = F.role == FieldRole::X ? horizontal : vertical;
            const std::int64_t product = factor.Product(static_cast<std::int32_t>(F.Read(bytes)));
            if (product < INT32_MIN || product > INT32_MAX)
                return false;
            F.Write(bytes, product);
            return true;
        }
    }

    Factor m_horizontal;
    Factor m_vertical;
    std::array<Layout, 256> m_layouts{};
};

}
