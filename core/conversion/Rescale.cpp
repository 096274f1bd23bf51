#include "Rescale.h"

namespace kritz {

Rescaler::Rescaler(const Factor& horizontal, const Factor& vertical)
    : m_horizontal(horizontal)
    , m_vertical(vertical)
{
    for (std::size_t action = 0; action < m_fields.size(); ++action)
        m_fields[action] = FieldsOf(LayoutOf(ActionId{static_cast<std::uint8_t>(action)}));
}

bool Rescaler::Rescale(DrawRecord& record) const
{
    for (const RecordField& f : m_fields[static_cast<std::uint8_t>(record.Action())]) {
        if (!f.IsCoordinate())
            continue;
        const Factor& factor = f.role == FieldRole::X ? m_horizontal : m_vertical;
        const auto scaled = factor.Scale(static_cast<std::int32_t>(record.Get(f)));
        if (!scaled)
            return false;
        record.Put(f, *scaled);
    }
    return true;
}

}
