/*
 * Pastes the changed rows of a canvas into the larger frame that the writers keep.
 */
#include "FrameWriter.h"

#include <algorithm>

namespace kritz::exports {

void PasteCanvas(std::span<std::uint32_t> frame, const Placement& layout, const CanvasFrame& canvas)
{
    const render::Box box = canvas.changed.Intersected({0, 0, canvas.width, canvas.height});
    for (auto y = box.top; y < box.bottom; ++y) {
        const auto from = canvas.pixels.begin() + y * canvas.width;
        // Canvas row y lands at frame row layout.top + y, shifted right by layout.left.
        const auto to = frame.begin() + (layout.top + y) * layout.frame.width + layout.left;
        std::copy(from + box.left, from + box.right, to + box.left);
    }
}

}
