// Timelapse videos through FFmpeg's libraries: H.264 in MP4, VP9 in WebM.
#pragma once

#include "ConversionFiles.h"
#include "FrameWriter.h"

#include <cstdint>
#include <memory>

namespace kritz::exports {

enum class VideoFormat { Mp4, WebM };

class VideoWriter final : public FrameWriter {
public:
    // The frame's sides and the canvas's place in it must be even (4:2:0
    // chroma); `frames` is how many will come, so that an MP4's index can
    // be reserved at the front, where players that stream look for it.
    VideoWriter(VideoFormat format, Replacement& out, const Placement& layout, std::uint32_t fps,
                std::uint64_t frames);
    ~VideoWriter() override;

    void Add(const CanvasFrame& canvas) override;
    void Finish() override;

    EncoderTimes EncoderTime() const override { return m_encoderTime; }

private:
    struct State;
    std::unique_ptr<State> m_state;
    EncoderTimes m_encoderTime;
};

}
