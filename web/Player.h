// One drawing in a page: its records as loaded, the options it plays with,
// and the frame the page shows, in the page's own pixel format. The page's
// script reaches it through the plain functions of Binding.cpp, one Player
// per element, so that several share one module.
#pragma once

#include "DrawRecord.h"
#include "Fit.h"
#include "SeekablePass.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kritz::web {

struct PlayOptions {
    bool averagedDelays = false;
    std::uint32_t maxPauseMs = NoMaxWait;
    std::optional<CanvasSize> fit;  // the frame to fit into; the drawing's own size when empty
};

class Player {
public:
    // Takes the bytes of a file. On refusal, returns false with the reason
    // in Message() and keeps the drawing it had; on success the message
    // tells what was left out, if anything.
    bool Load(std::span<const std::uint8_t> bytes);
    bool Loaded() const { return m_pass != nullptr; }
    const std::string& Message() const { return m_message; }

    void SetOptions(const PlayOptions& options);
    std::uint64_t Duration() const;
    // The frame at `ms` of the pass, as SeekablePass::Seek draws it.
    void Seek(std::uint64_t ms, bool snapshots);
    bool Prepare(double budgetMs) { return m_pass && m_pass->Prepare(budgetMs); }
    // The moment the batch before or after `ms` starts; the pass's start or
    // end where there is none.
    std::uint64_t BatchStep(std::uint64_t ms, bool forward) const;

    // Bytes R, G, B, A for each pixel, rows top-down.
    const std::uint8_t* Frame() const { return reinterpret_cast<const std::uint8_t*>(m_frame.data()); }
    CanvasSize FrameSize() const { return m_frameSize; }
    // What changed in the frame since the last call: `count` boxes of left,
    // top, right, bottom, none when nothing did. Scattered strokes change
    // a few bands of rows, far less than the box around them all.
    const std::int32_t* TakeDirty(std::size_t& count);
    // The drawing's facts as JSON: records, trailing bytes, canvas, counts
    // by kind, batches and durations on both timelines.
    const std::string& Info() const { return m_info; }

private:
    void Present();
    // Converts the box of the canvas into the frame and adds it to the boxes.
    void Convert(const render::Box& box);

    std::vector<DrawRecord> m_records;
    std::string m_message;
    std::string m_info;
    CanvasSize m_canvas;
    PlayOptions m_options;
    std::unique_ptr<SeekablePass> m_pass;
    std::vector<std::uint64_t> m_batchStarts;
    CanvasSize m_frameSize;
    int m_left = 0;
    int m_top = 0;
    std::vector<std::uint32_t> m_frame;
    std::vector<render::Span> m_bands;
    std::vector<std::int32_t> m_changed;  // boxes in the frame, 4 numbers each
    std::vector<std::int32_t> m_taken;
};

}
