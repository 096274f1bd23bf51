// Rescaling the coordinates of drawing records.
#pragma once

#include "DrawRecord.h"
#include "Factor.h"

#include <array>
#include <span>

namespace kritz {

// The rescaling of one run: a factor for each axis, and the fields of every
// action looked up once instead of for each record.
class Rescaler {
public:
    Rescaler(const Factor& horizontal, const Factor& vertical);

    // Multiplies every coordinate field of the record, chosen by its action's
    // layout alone, by the factor of the field's axis; a 16-bit field keeps
    // the low 16 bits of the result. All other bytes stay as they are.
    // Returns false when a result leaves the signed 32-bit range; that field
    // and the ones after it are then left unchanged.
    bool Rescale(DrawRecord& record) const;

private:
    Factor m_horizontal;
    Factor m_vertical;
    std::array<std::span<const RecordField>, 256> m_fields{};
};

}
