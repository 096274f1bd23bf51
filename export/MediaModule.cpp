// The entry of libkritz-media.so.
#include "GifWriter.h"
#include "MediaWriters.h"

namespace kritz::krz {

namespace {

// Builds a VideoWriter of the given format and hands ownership back to the caller.
std::unique_ptr<FrameWriter> OpenVideo(VideoFormat format, Replacement& out, const FrameLayout& layout,
                                       std::uint32_t fps, std::uint64_t frames)
{
    return std::make_unique<VideoWriter>(format, out, layout, fps, frames);
}

std::unique_ptr<FrameWriter> OpenGif(Replacement& out, const FrameLayout& layout, std::uint32_t fps)
{
    return std::make_unique<GifWriter>(out, layout, fps);
}

}

}

// C linkage and default visibility keep this name unmangled and exported from the shared library.
// The table is built once, and its address stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const kritz::krz::MediaWriters* KritzMediaWriters()
{
    static const kritz::krz::MediaWriters writers{kritz::krz::OpenVideo, kritz::krz::OpenGif};
    return &writers;
}
