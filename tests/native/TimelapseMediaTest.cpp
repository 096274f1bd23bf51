// Timelapses through the real krz: each container read back with FFmpeg's
// libraries (frame count, size, duration, the last picture), and an export
// that is interrupted or runs out of disk leaves nothing behind.
#include "Child.h"
#include "ConvertScratch.h"
#include "DrawRecord.h"
#include "PngReader.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kritz {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ScratchDir;

const std::string Sample = std::string(KRITZ_SAMPLES_DIR) + "/KritzSS.Krz";

// krz as a child; its output into Output() when `options` say so.
class Krz : public test::Child {
public:
    explicit Krz(std::vector<std::string> args, test::ChildOptions options = {})
        : Child(WithKrz(std::move(args)), std::move(options))
    {
    }

private:
    static std::vector<std::string> WithKrz(std::vector<std::string> args)
    {
        args.insert(args.begin(), KRZ_PATH);
        return args;
    }
};

int RunKrz(std::vector<std::string> args) { return Krz(std::move(args)).Wait(); }

// Width x height RGB pixels, 3 bytes each.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

Rgb ReadPng(const std::string& path)
{
    Rgb picture;
    int channels = 0;
    stbi_uc* rgb = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (rgb) {
        picture.bytes.assign(rgb, rgb + 3 * picture.width * picture.height);
        stbi_image_free(rgb);
    }
    return picture;
}

// What a container holds, read back as a player would.
struct Media {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    int frames = 0;      // packets of the video stream
    double seconds = 0;  // the stream's duration
    Rgb last;            // the last frame, decoded
};

Media ReadMedia(const std::string& path)
{
    Media media;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return media;
    avformat_find_stream_info(format, nullptr);
    const AVStream* stream = format->streams[0];
    media.codec = stream->codecpar->codec_id;
    media.width = stream->codecpar->width;
    media.height = stream->codecpar->height;
    const AVCodec* codec = avcodec_find_decoder(media.codec);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* last = av_frame_alloc();
    std::int64_t end = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            av_frame_unref(last);
            av_frame_move_ref(last, frame);
        }
    };
    while (av_read_frame(format, packet) == 0) {
        if (packet->stream_index == 0) {
            ++media.frames;
            end = std::max(end, packet->pts + packet->duration);
            avcodec_send_packet(decoder, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    drain();
    media.seconds = static_cast<double>(end) * av_q2d(stream->time_base);
    if (last->width > 0) {
        SwsContext* rgb = sws_getContext(last->width, last->height, AVPixelFormat(last->format), last->width,
                                         last->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        int* inverse = nullptr;
        int sourceRange = 0, targetRange = 0, brightness = 0, contrast = 0, saturation = 0;
        int* table = nullptr;
        sws_getColorspaceDetails(rgb, &inverse, &sourceRange, &table, &targetRange, &brightness, &contrast,
                                 &saturation);
        sws_setColorspaceDetails(rgb, bt709, sourceRange, table, targetRange, brightness, contrast, saturation);
        media.last.width = last->width;
        media.last.height = last->height;
        media.last.bytes.resize(static_cast<std::size_t>(3 * last->width * last->height));
        std::uint8_t* target[] = {media.last.bytes.data()};
        const int stride[] = {3 * last->width};
        sws_scale(rgb, last->data, last->linesize, 0, last->height, target, stride);
        sws_freeContext(rgb);
    }
    av_frame_free(&last);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return media;
}

double MeanDifference(const Rgb& a, const Rgb& b)
{
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty())
        return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        sum += std::abs(a.bytes[i] - b.bytes[i]);
    return sum / static_cast<double>(a.bytes.size());
}

// The largest channel difference at the centre of the first 9 x 9 area of
// one colour other than white in `expected`.
int FlatColourDifference(const Rgb& actual, const Rgb& expected)
{
    if (actual.bytes.size() != expected.bytes.size())
        return 255;
    const auto at = [&](const Rgb& p, int x, int y, int channel) {
        return int{p.bytes[static_cast<std::size_t>(3 * (y * p.width + x) + channel)]};
    };
    const auto flat = [&](int x, int y) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                for (int ch = 0; ch < 3; ++ch)
                    if (at(expected, x + dx, y + dy, ch) != at(expected, x, y, ch))
                        return false;
        return at(expected, x, y, 0) + at(expected, x, y, 1) + at(expected, x, y, 2) < 3 * 255;
    };
    for (int y = 4; y + 4 < expected.height; ++y) {
        for (int x = 4; x + 4 < expected.width; ++x) {
            if (!flat(x, y))
                continue;
            int most = 0;
            for (int ch = 0; ch < 3; ++ch)
                most = std::max(most, std::abs(at(actual, x, y, ch) - at(expected, x, y, ch)));
            return most;
        }
    }
    return 255;
}

TEST(TimelapseMedia, EachContainerHoldsTheFramesAndEndsOnTheFinishedPicture)
{
    // 1 s of replay and 0.5 s held, at 10 frames a second: 15 frames. An
    // odd frame gets one more white row and column for the videos.
    const struct {
        std::string name;
        AVCodecID codec;
        int width, height;
        int frames;
        // At most, per colour channel: over the whole picture, and in the
        // first coloured area, where the codecs' detail loss leaves the
        // colour itself.
        double meanDifference, flatDifference;
    } cases[] = {
        {"a.mp4", AV_CODEC_ID_H264, 642, 482, 15, 4.0, 8.0},
        {"a.webm", AV_CODEC_ID_VP9, 642, 482, 15, 4.0, 8.0},
        // Unchanged frames lengthen the image before, and colours are exact.
        {"a.gif", AV_CODEC_ID_GIF, 641, 481, -1, 0.0, 0.0},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_EQ(RunKrz({"render", Sample, "-o", dir / c.name, "--fit", "641x481", "--fps", "10", "--duration", "1s",
                       "--hold-end", "0.5s"}),
                  0)
            << c.name;
        ASSERT_EQ(RunKrz({"render", Sample, "-o", dir / "final.png", "--fit", size}), 0);
        const Media media = ReadMedia(dir / c.name);
        EXPECT_EQ(media.codec, c.codec) << c.name;
        EXPECT_EQ(media.width, c.width) << c.name;
        EXPECT_EQ(media.height, c.height) << c.name;
        if (c.frames > 0)
            EXPECT_EQ(media.frames, c.frames) << c.name;
        else
            EXPECT_TRUE(media.frames > 1 && media.frames < 15) << c.name << ": " << media.frames;
        EXPECT_NEAR(media.seconds, 1.5, 0.011) << c.name;
        const Rgb expected = ReadPng(dir / "final.png");
        EXPECT_LE(MeanDifference(media.last, expected), c.meanDifference) << c.name;
        EXPECT_LE(FlatColourDifference(media.last, expected), c.flatDifference) << c.name;
    }
}

// A frame of more than 256 colours goes through a palette made for it: the
// GIF still ends close to the finished picture.
TEST(TimelapseMedia, GifFramesOfManyColoursAreQuantized)
{
    ScratchDir dir;
    Bytes bytes;
    // One stroke, 10 pixels wide, through 64 x 16 places in 1024 distinct
    // colours: one batch of no waits, all of it in the replay's first frame.
    const auto add = [&](const DrawRecord& r) { bytes.insert(bytes.end(), r.Raw().begin(), r.Raw().end()); };
    add(DrawRecord(GroupId::grPen, ActionId::acPenWidth).Set(PenWidthRecord{10}));
    add(DrawRecord(GroupId::grPen, ActionId::acStrokeStart).Set(ColorPointLayout{0, 5, 5}));
    for (int i = 0; i < 1024; ++i) {
        const auto x = static_cast<std::int16_t>(i % 64 * 10 + 5);
        const auto y = static_cast<std::int16_t>(i / 64 * 10 + 5);
        const auto colour = static_cast<std::uint32_t>((i * 37 % 256) | (i * 91 % 256) << 8 | (i * 53 % 256) << 16);
        add(DrawRecord(GroupId::grPen, ActionId::acStrokeTo).Set(ColorPointLayout{colour, x, y}));
    }
    dir.Write("many.Krz", bytes);
    ASSERT_EQ(RunKrz({"render", dir / "many.Krz", "-o", dir / "many.gif", "--hold-end", "0.2s"}), 0);
    ASSERT_EQ(RunKrz({"render", dir / "many.Krz", "-o", dir / "many.png"}), 0);
    const Media media = ReadMedia(dir / "many.gif");
    EXPECT_EQ(media.codec, AV_CODEC_ID_GIF);
    const double difference = MeanDifference(media.last, ReadPng(dir / "many.png"));
    EXPECT_GT(difference, 0.0) << "more than 256 colours cannot all be exact";
    EXPECT_LE(difference, 10.0) << "1024 colours in 256: a few levels off each, not other colours";
}

// A drawing whose timelapse takes long enough to be interrupted: a minute
// of strokes, at 1280 x 720.
void WriteLongDrawing(const ScratchDir& dir)
{
    Bytes bytes;
    for (int i = 0; i < 3000; ++i) {
        const auto x = static_cast<std::int16_t>(20 + i % 600);
        const auto y = static_cast<std::int16_t>(20 + (i / 600) * 80 + i % 37);
        const DrawRecord r = DrawRecord(GroupId::grPen, i % 50 == 0 ? ActionId::acStrokeStart : ActionId::acStrokeTo, 20)
                                 .Set(ColorPointLayout{static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF, x, y});
        bytes.insert(bytes.end(), r.Raw().begin(), r.Raw().end());
    }
    dir.Write("long.Krz", bytes);
}

// The /proc link of a file `krz` holds open in `folder`, other than the
// drawing; empty when there is none.
fs::path OpenOutput(const test::Child& krz, const fs::path& folder)
{
    const fs::path fds = "/proc/" + std::to_string(krz.Pid()) + "/fd";
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(fds, ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (target.starts_with(folder.string() + "/") && !target.ends_with("long.Krz"))
            return fd.path();
    }
    return {};
}

TEST(TimelapseMedia, InterruptedOrFailedExportsLeaveNothingBehind)
{
    ScratchDir dir;
    WriteLongDrawing(dir);
    dir.Write("old.mp4", {1, 2, 3});
    const std::vector<std::string> names = dir.Names();
    const std::vector<std::string> options = {"--fit", "1280x720", "--duration", "60s"};
    const auto render = [&](const std::string& out) {
        std::vector<std::string> args = {"render", dir / "long.Krz", "-o", dir / out};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    };

    // A video: the replacement is open (unnamed) while frames are encoded;
    // once it holds data, the encoder is under way.
    for (const int signal : {SIGINT, SIGTERM}) {
        Krz krz(render("old.mp4"));
        ASSERT_TRUE(krz.WaitUntil([&] {
            std::error_code ec;
            const fs::path output = OpenOutput(krz, dir.Path());
            return !output.empty() && fs::file_size(output, ec) > 0 && !ec;
        }));
        krz.Signal(signal);
        const int status = krz.Wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(dir.Names(), names);
        EXPECT_EQ(dir.Read("old.mp4"), (Bytes{1, 2, 3}));
    }

    // Frames: the folder beside the destination goes, with its frames.
    Krz krz(render("frames/"));
    ASSERT_TRUE(krz.WaitUntil([&] {
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            if (entry.is_directory() && std::distance(fs::directory_iterator(entry.path()), {}) >= 3)
                return true;
        }
        return false;
    }));
    krz.Signal(SIGINT);
    const int status = krz.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(dir.Names(), names);

    // A disk that fills up: the export fails with the system's reason, and
    // the old file stays.
    for (const std::string out : {"old.mp4", "new.gif", "frames/"}) {
        Krz full(render(out), {.captureOutput = true, .fileSizeLimit = 20000});
        EXPECT_EQ(full.Wait(), 1 << 8) << out;
        EXPECT_EQ(dir.Names(), names) << out;
        EXPECT_EQ(dir.Read("old.mp4"), (Bytes{1, 2, 3})) << out;
        EXPECT_NE(full.Output().find(std::strerror(EFBIG)), std::string::npos) << out << ": " << full.Output();
    }
}

}
}
