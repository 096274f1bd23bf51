/*
 * Fills the rescaler's table of layouts by action once, so each record costs one array look-up.
 */
#include "Rescale.h"

namespace kritz {

Rescaler::Rescaler(const Factor& horizontal, const Factor& vertical)
    : m_horizontal(horizontal)
    , m_vertical(vertical)
{
    for (std::size_t action = 0; action < m_layouts.size(); ++action)
        m_layouts[action] = LayoutOf(ActionId{static_cast<std::uint8_t>(action)});
}

}
