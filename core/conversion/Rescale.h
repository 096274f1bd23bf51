// Rescaling the coordinates of drawing records.
#pragma once

#include "DrawRecord.h"
#include "Factor.h"

#include <array>
#include <cstdint>

namespace kritz {

// The rescaling of one run: a factor for each axis, and for every action the
// coordinate fields of its layout, taken from the field table once instead
// of for each record.
class Rescaler {
public:
    Rescaler(const Factor& horizontal, const Factor& vertical);

    // Multiplies every coordinate field of the record, chosen by its action's
    // layout alone, by the factor of the field's axis; a 16-bit field keeps
    // the low 16 bits of the result. All other bytes stay as they are.
    // Returns false when a result leaves the signed 32-bit range; that field
    // and the ones after it are then left unchanged.
    bool Rescale(DrawRecord& record) const
    {
        const Plan& plan = m_plans[static_cast<std::uint8_t>(record.Action())];
        std::uint8_t* bytes = record.Raw().data();
        for (std::uint8_t i = 0; i < plan.count; ++i) {
            const Coordinate c = plan.coordinates[i];
            const Factor& factor = c.horizontal ? m_horizontal : m_vertical;
            std::uint8_t* at = bytes + c.offset;
            if (c.wide) {
                const auto value = static_cast<std::int32_t>(at[0] | at[1] << 8 | at[2] << 16
                                                             | static_cast<std::uint32_t>(at[3]) << 24);
                const auto scaled = factor.Scale(value);
                if (!scaled)
                    return false;
                Store(at, static_cast<std::uint32_t>(*scaled), 4);
            } else {
                const auto value = static_cast<std::int16_t>(at[0] | at[1] << 8);
                const auto scaled = factor.Scale(value);
                if (!scaled)
                    return false;
                Store(at, static_cast<std::uint32_t>(*scaled), 2);
            }
        }
        return true;
    }

private:
    // Inline and without a loop over the table: the rescaler runs for every
    // record of a file, at the speed of the disk.
    struct Coordinate {
        std::uint8_t offset = 0;
        bool wide = false;  // 32 bits, else 16
        bool horizontal = false;
    };
    struct Plan {
        std::array<Coordinate, 4> coordinates{};
        std::uint8_t count = 0;
    };

    static void Store(std::uint8_t* at, std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    Factor m_horizontal;
    Factor m_vertical;
    std::array<Plan, 256> m_plans{};
};

}
