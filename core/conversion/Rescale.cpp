#include "Rescale.h"

namespace kritz {

Rescaler::Rescaler(const Factor& horizontal, const Factor& vertical)
    : m_horizontal(horizontal)
    , m_vertical(vertical)
{
    for (std::size_t action = 0; action < m_plans.size(); ++action) {
        Plan& plan = m_plans[action];
        for (const RecordField& f : FieldsOf(LayoutOf(ActionId{static_cast<std::uint8_t>(action)}))) {
            if (f.IsCoordinate())
                plan.coordinates[plan.count++] = {f.offset, f.size == 4, f.role == FieldRole::X};
        }
    }
}

}
