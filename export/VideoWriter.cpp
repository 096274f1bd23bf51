#include "VideoWriter.h"

#include "MediaWriters.h"
#include "RecordIo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <time.h>

#include <algorithm>
#include <map>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kritz::exports {

namespace {

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct FreeCodec {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FreeFrame {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FreeScaler {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct FreeFormat {
    void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};
struct FreeIo {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

// What changed is converted a band of rows at a time, each band from the
// first to the last column drawn in it, widened to steps of ColumnStep so
// that few scaler sizes are ever needed.
constexpr int BandRows = CanvasFrame::BandRows;
constexpr std::int64_t ColumnStep = 128;

// FFmpeg writes the container through these, into the replacement file;
// C callbacks carry no exception, so a failure is kept for the writer.
class Output {
public:
    explicit Output(Replacement& file) : m_file(file) {}

    static int Write(void* self, std::uint8_t* bytes, int size)
    {
        auto& out = *static_cast<Output*>(self);
        try {
            out.m_file.Write({bytes, static_cast<std::size_t>(size)});
        } catch (const IoError& e) {
            out.m_error = e.what();
            return AVERROR(EIO);
        }
        out.m_position += static_cast<std::uint64_t>(size);
        out.m_size = std::max(out.m_size, out.m_position);
        return size;
    }

    static std::int64_t Seek(void* self, std::int64_t offset, int whence)
    {
        auto& out = *static_cast<Output*>(self);
        std::int64_t to = offset;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return static_cast<std::int64_t>(out.m_size);
        case SEEK_CUR:
            to += static_cast<std::int64_t>(out.m_position);
            break;
        case SEEK_END:
            to += static_cast<std::int64_t>(out.m_size);
            break;
        default:
            break;
        }
        if (to < 0)
            return AVERROR(EINVAL);
        try {
            out.m_file.Seek(static_cast<std::uint64_t>(to));
        } catch (const IoError& e) {
            out.m_error = e.what();
            return AVERROR(EIO);
        }
        out.m_position = static_cast<std::uint64_t>(to);
        return to;
    }

    // Why the last write or seek failed, if one did.
    const std::string& Error() const { return m_error; }

private:
    Replacement& m_file;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
    std::string m_error;
};

}

struct VideoWriter::State {
    Placement layout;
    Output output;
    std::unique_ptr<AVIOContext, FreeIo> io;
    std::unique_ptr<AVFormatContext, FreeFormat> container;
    std::unique_ptr<AVCodecContext, FreeCodec> encoder;
    AVStream* stream = nullptr;
    std::unique_ptr<AVFrame, FreeFrame> picture;
    std::unique_ptr<AVPacket, FreePacket> packet;
    // The scalers of each size of a band, made when first needed.
    std::map<std::pair<int, int>, std::unique_ptr<SwsContext, FreeScaler>> scalers;
    std::int64_t nextPts = 0;

    State(const Placement& l, Replacement& file) : layout(l), output(file) {}

    // "cannot <what>: <reason>", the file's own reason first.
    [[noreturn]] void Fail(const std::string& what, int code) const
    {
        throw IoError("cannot " + what + ": " + (output.Error().empty() ? AvError(code) : output.Error()));
    }

    SwsContext* Scaler(int width, int rows)
    {
        auto& scaler = scalers[{width, rows}];
        if (!scaler) {
            scaler.reset(sws_getContext(width, rows, AV_PIX_FMT_RGB0, width, rows, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr));
            if (!scaler)
                throw IoError("cannot convert the frames' colours");
            // Full-range RGB to the limited-range BT.709 the stream says it
            // holds, which every player assumes for HD video.
            const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
            sws_setColorspaceDetails(scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        }
        return scaler.get();
    }

    // Converts the parts of the canvas that changed into the picture.
    void Convert(const CanvasFrame& canvas)
    {
        if (canvas.changed.Intersected({0, 0, canvas.width, canvas.height}).IsEmpty())
            return;
        // The encoder may still hold the picture of the frame before.
        if (const int code = av_frame_make_writable(picture.get()); code < 0)
            Fail("prepare a frame", code);
        for (int band = 0; band * BandRows < canvas.height; ++band) {
            const render::Span columns = canvas.Columns(band);
            if (columns.IsEmpty())
                continue;
            const int y = band * BandRows;
            const int rows = std::min(BandRows, canvas.height - y);
            const auto left = static_cast<int>(columns.left / ColumnStep * ColumnStep);
            const auto right = static_cast<int>(
                std::min<std::int64_t>((columns.right + ColumnStep - 1) / ColumnStep * ColumnStep, canvas.width));
            const std::uint8_t* source[] = {reinterpret_cast<const std::uint8_t*>(
                canvas.pixels.data() + static_cast<std::size_t>(y) * canvas.width + left)};
            const int sourceStride[] = {canvas.width * 4};
            // Even, as the placement and the steps are: chroma starts there.
            const int top = layout.top + y;
            const int x = layout.left + left;
            std::uint8_t* target[] = {
                picture->data[0] + static_cast<std::ptrdiff_t>(top) * picture->linesize[0] + x,
                picture->data[1] + static_cast<std::ptrdiff_t>(top / 2) * picture->linesize[1] + x / 2,
                picture->data[2] + static_cast<std::ptrdiff_t>(top / 2) * picture->linesize[2] + x / 2,
            };
            sws_scale(Scaler(right - left, rows), source, sourceStride, 0, rows, target, picture->linesize);
        }
    }

    // Sends a frame (none: the end) and writes every packet that is ready.
    void Encode(const AVFrame* frame)
    {
        if (const int code = avcodec_send_frame(encoder.get(), frame); code < 0)
            Fail("encode the video", code);
        for (;;) {
            const int code = avcodec_receive_packet(encoder.get(), packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return;
            if (code < 0)
                Fail("encode the video", code);
            if (packet->duration == 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(container.get(), packet.get()); written < 0)
                Fail("write the video", written);
        }
    }
};

VideoWriter::VideoWriter(VideoFormat format, Replacement& out, const Placement& layout, std::uint32_t fps,
                         std::uint64_t frames)
    : m_state(std::make_unique<State>(layout, out))
{
    State& s = *m_state;
    // Every failure reaches the user as krz's own message; FFmpeg's log
    // lines only for those who ask, with KRZ_FFMPEG_LOG set.
    av_log_set_level(std::getenv("KRZ_FFMPEG_LOG") ? AV_LOG_INFO : AV_LOG_QUIET);
    const bool mp4 = format == VideoFormat::Mp4;
    const char* encoderName = mp4 ? "libx264" : "libvpx-vp9";
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec)
        throw IoError(std::string("this krz's FFmpeg has no ") + (mp4 ? "H.264" : "VP9") + " encoder (" + encoderName + ")");

    AVFormatContext* container = nullptr;
    if (const int code = avformat_alloc_output_context2(&container, nullptr, mp4 ? "mp4" : "webm", nullptr); code < 0)
        s.Fail("make the video container", code);
    s.container.reset(container);

    constexpr int IoBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
    if (!buffer)
        throw std::bad_alloc();
    s.io.reset(avio_alloc_context(buffer, IoBufferSize, 1, &s.output, nullptr, Output::Write, Output::Seek));
    if (!s.io) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    container->pb = s.io.get();
    container->flags |= AVFMT_FLAG_CUSTOM_IO;

    s.encoder.reset(avcodec_alloc_context3(codec));
    if (!s.encoder)
        throw std::bad_alloc();
    AVCodecContext& e = *s.encoder;
    e.width = layout.frame.width;
    e.height = layout.frame.height;
    e.time_base = {1, static_cast<int>(fps)};
    e.framerate = {static_cast<int>(fps), 1};
    e.pix_fmt = AV_PIX_FMT_YUV420P;
    e.color_range = AVCOL_RANGE_MPEG;
    e.colorspace = AVCOL_SPC_BT709;
    e.color_primaries = AVCOL_PRI_BT709;
    e.color_trc = AVCOL_TRC_BT709;
    e.thread_count = 0;
    if (container->oformat->flags & AVFMT_GLOBALHEADER)
        e.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Flat colours and thin lines: settings for drawings rather than film,
    // at a quality where one-pixel lines stay clean. A short look ahead
    // keeps the encoder's memory to a few frames (a third of the default's
    // at 1080p, for files no larger).
    AVDictionary* options = nullptr;
    if (mp4) {
        av_dict_set(&options, "preset", "medium", 0);
        av_dict_set(&options, "tune", "animation", 0);
        av_dict_set(&options, "crf", "18", 0);
        av_dict_set(&options, "rc-lookahead", "10", 0);
    } else {
        e.bit_rate = 0;
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "4", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        av_dict_set(&options, "crf", "30", 0);
        av_dict_set(&options, "lag-in-frames", "10", 0);
    }
    const int opened = avcodec_open2(&e, codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        s.Fail("start the " + std::string(encoderName) + " encoder", opened);

    s.stream = avformat_new_stream(container, nullptr);
    if (!s.stream)
        throw std::bad_alloc();
    if (const int code = avcodec_parameters_from_context(s.stream->codecpar, &e); code < 0)
        s.Fail("describe the video", code);
    s.stream->time_base = e.time_base;
    s.stream->avg_frame_rate = e.framerate;

    AVDictionary* muxing = nullptr;
    if (mp4) {
        // The index (a few bytes a frame) at the front, in space reserved
        // for it, since the file is written once, front to back.
        const std::uint64_t reserve = 16384 + 32 * frames;
        av_dict_set(&muxing, "moov_size", std::to_string(std::min<std::uint64_t>(reserve, INT32_MAX)).c_str(), 0);
    }
    const int header = avformat_write_header(container, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        s.Fail("write the video", header);

    s.picture.reset(av_frame_alloc());
    s.packet.reset(av_packet_alloc());
    if (!s.picture || !s.packet)
        throw std::bad_alloc();
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = e.width;
    s.picture->height = e.height;
    if (const int code = av_frame_get_buffer(s.picture.get(), 0); code < 0)
        s.Fail("make a frame", code);
    // White, in limited-range YUV, around the canvas.
    std::memset(s.picture->data[0], 235, static_cast<std::size_t>(s.picture->linesize[0]) * e.height);
    for (int plane = 1; plane < 3; ++plane)
        std::memset(s.picture->data[plane], 128, static_cast<std::size_t>(s.picture->linesize[plane]) * ((e.height + 1) / 2));
}

VideoWriter::~VideoWriter() = default;

namespace {

std::chrono::nanoseconds ThreadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// Adds the time of its life to `times`.
class EncoderClock {
public:
    explicit EncoderClock(EncoderTimes& times) : m_times(times) {}
    ~EncoderClock()
    {
        m_times.wall += std::chrono::steady_clock::now() - m_wall;
        m_times.cpu += ThreadCpu() - m_cpu;
    }
    EncoderClock(const EncoderClock&) = delete;
    EncoderClock& operator=(const EncoderClock&) = delete;

private:
    EncoderTimes& m_times;
    std::chrono::steady_clock::time_point m_wall = std::chrono::steady_clock::now();
    std::chrono::nanoseconds m_cpu = ThreadCpu();
};

}

void VideoWriter::Add(const CanvasFrame& canvas)
{
    State& s = *m_state;
    s.Convert(canvas);
    s.picture->pts = s.nextPts++;
    const EncoderClock clock(m_encoderTime);
    s.Encode(s.picture.get());
}

void VideoWriter::Finish()
{
    State& s = *m_state;
    const EncoderClock clock(m_encoderTime);
    s.Encode(nullptr);
    if (const int code = av_write_trailer(s.container.get()); code < 0)
        s.Fail("write the video", code);
    avio_flush(s.io.get());
    if (s.io->error < 0)
        s.Fail("write the video", s.io->error);
}

KRITZ_MEDIA_OPENER(KritzOpenMp4)
{
    return new VideoWriter(VideoFormat::Mp4, *target.file, target.layout, target.fps, target.frames);
}

KRITZ_MEDIA_OPENER(KritzOpenWebM)
{
    return new VideoWriter(VideoFormat::WebM, *target.file, target.layout, target.fps, target.frames);
}

}
