// Timelapse GIFs through giflib: each frame stores only the rectangle that
// changed, with the drawing's exact colours whenever it holds at most 256.
#pragma once

#include "ConversionFiles.h"
#include "FrameWriter.h"

#include <cstdint>
#include <memory>

namespace kritz::exports {

class GifWriter final : public FrameWriter {
public:
    GifWriter(Replacement& out, const Placement& layout, std::uint32_t fps);
    ~GifWriter() override;

    void Add(const CanvasFrame& canvas) override;
    void Finish() override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
