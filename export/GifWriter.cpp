/*
 * Writes a looping timelapse GIF through giflib, storing each frame only as the box where it
 * differs from what a viewer already shows. Add finds that box, writes the pending image now that
 * its delay is known, and builds the next one: exact colours with unchanged pixels transparent, or
 * quantized colours past 256. Finish writes the last image, and giflib's bytes reach the
 * Replacement through State::Write.
 */
#include "GifWriter.h"

#include "MediaWriters.h"
#include "RecordIo.h"

#include <gif_lib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kritz::exports {

namespace {

// What a frame shows of a canvas word: its low three bytes.
constexpr std::uint32_t Rgb(std::uint32_t word) { return word & 0xFFFFFF; }

struct CloseGif {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct FreeMap {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// One image of the GIF, kept until the next change says how long it shows.
struct Image {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifByteType> indices;
    std::vector<GifColorType> palette;
    int transparent = NO_TRANSPARENT_COLOR;
    std::uint64_t firstFrame = 0;
};

}

// giflib gets this object's address as its user data, so it lives behind GifWriter's unique_ptr
// and never moves.
struct GifWriter::State {
    Replacement& out;
    Placement layout;
    std::uint32_t fps;
    std::string error;  // why the last write failed
    std::unique_ptr<GifFileType, CloseGif> gif;
    // Starts white like the border, and each image updates the pixels it draws.
    std::vector<std::uint32_t> shown;  // what a viewer shows now, 0x00BBGGRR
    // An image waits here because its delay is the time until the next change or Finish.
    std::optional<Image> pending;
    std::uint64_t frame = 0;

    State(Replacement& file, const Placement& l, std::uint32_t f)
        : out(file), layout(l), fps(f), shown(static_cast<std::size_t>(l.frame.width) * l.frame.height, 0xFFFFFF)
    {
    }

    // An IoError cannot cross giflib, so its text is kept and 0 is returned, fewer bytes than
    // asked, which giflib reports as a failed write.
    static int Write(GifFileType* gif, const GifByteType* bytes, int size)
    {
        auto& self = *static_cast<State*>(gif->UserData);
        try {
            self.out.Write({bytes, static_cast<std::size_t>(size)});
        } catch (const IoError& e) {
            self.error = e.what();
            return 0;
        }
        return size;
    }

    [[noreturn]] void Fail(int code) const
    {
        throw IoError("cannot write the GIF: " + (error.empty() ? std::string(GifErrorString(code)) : error));
    }

    void Check(int result) const
    {
        if (result == GIF_ERROR)
            Fail(gif->Error);
    }

    std::uint32_t& Shown(int x, int y) { return shown[static_cast<std::size_t>(y) * layout.frame.width + x]; }

    // Hundredths of a second from the start to frame k, rounded, so that
    // delays add up to the frames' time.
    std::uint64_t Centiseconds(std::uint64_t k) const { return (k * 100 + fps / 2) / fps; }

    // Writes the pending image: a control block with its delay and transparent index, then its own
    // colour map, descriptor and pixels.
    void WritePending()
    {
        if (!pending)
            return;
        const Image& image = *pending;
        GraphicsControlBlock control{};
        // Each image stays on screen, so the next one draws only its box and its transparent
        // pixels let the old ones show through.
        control.DisposalMode = DISPOSE_DO_NOT;
        // Delays are differences of rounded totals. At 30 fps the frames end at 3, 7 and 10
        // hundredths, giving delays of 3, 4 and 3 that add up to the true time. The delay field
        // has 16 bits.
        control.DelayTime = static_cast<int>(
            std::min<std::uint64_t>(Centiseconds(frame) - Centiseconds(image.firstFrame), 65535));
        control.TransparentColor = image.transparent;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        Check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension));

        std::vector<GifColorType> colours = image.palette;
        // A colour map holds a power of two entries, at least two: 3 colours take 2 bits and are
        // padded to 4 with zeroed entries.
        const int bits = std::max(1, GifBitSize(static_cast<int>(colours.size())));
        colours.resize(std::size_t{1} << bits);
        const std::unique_ptr<ColorMapObject, FreeMap> map(GifMakeMapObject(1 << bits, colours.data()));
        if (!map)
            throw std::bad_alloc();
        Check(EGifPutImageDesc(gif.get(), image.left, image.top, image.width, image.height, false, map.get()));
        std::vector<GifByteType> indices = image.indices;  // giflib's line writer takes no const
        Check(EGifPutLine(gif.get(), indices.data(), static_cast<int>(indices.size())));
        pending.reset();
    }

    // The smallest box, in frame coordinates, where the canvas differs from
    // what is shown; empty when it nowhere does.
    render::Box Changed(const CanvasFrame& canvas)
    {
        // Uniting one-pixel boxes leaves the bounding box of every differing pixel.
        render::Box changed;
        for (std::int64_t y = 0; y < canvas.height; ++y) {
            // Only the columns that may have changed in this row's band are compared. They are
            // compared against what is shown, since quantized images show colours other than the
            // drawing's.
            const render::Span columns = canvas.Columns(y / CanvasFrame::BandRows);
            const std::uint32_t* row = canvas.pixels.data() + y * canvas.width;
            for (auto x = columns.left; x < columns.right; ++x) {
                const int fx = layout.left + static_cast<int>(x);
                const int fy = layout.top + static_cast<int>(y);
                if (Rgb(row[x]) != Shown(fx, fy))
                    changed = changed.United({fx, fy, fx + 1, fy + 1});
            }
        }
        return changed;
    }

    // The new image of `box`: the changed pixels in their own colours and
    // the rest transparent when at most 255 colours change, else every
    // pixel in a palette of 256 chosen for them. What is shown follows.
    void MakeImage(const render::Box& box, const CanvasFrame& canvas)
    {
        Image image;
        image.left = static_cast<int>(box.left);
        image.top = static_cast<int>(box.top);
        image.width = static_cast<int>(box.Width());
        image.height = static_cast<int>(box.Height());
        image.firstFrame = frame;
        // Pixels of the box outside the canvas are border and read as already shown, so they never
        // count as changed.
        const auto colourAt = [&](int x, int y) {
            const int cx = x - layout.left;
            const int cy = y - layout.top;
            if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height)
                return Shown(x, y);
            return Rgb(canvas.pixels[static_cast<std::size_t>(cy) * canvas.width + cx]);
        };

        // The first image covers a frame with nothing under it.
        const bool first = frame == 0;
        // Maps each colour to an index in order of first sight. It may reach 257 entries, one more
        // than fits, which is enough to rule out the exact palette.
        std::unordered_map<std::uint32_t, GifByteType> index;
        bool unchanged = false;
        for (int y = image.top; y < image.top + image.height && index.size() <= 256; ++y) {
            for (int x = image.left; x < image.left + image.width; ++x) {
                const std::uint32_t colour = colourAt(x, y);
                // On the first image every pixel is coded, since nothing lies under it.
                if (!first && colour == Shown(x, y)) {
                    unchanged = true;
                    continue;
                }
                if (index.size() <= 256 && !index.contains(colour))
                    index.emplace(colour, static_cast<GifByteType>(index.size()));
            }
        }
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        // The transparent index takes a slot: 255 changed colours with unchanged pixels fit in
        // 256, while 256 with unchanged pixels go to Quantize.
        if (index.size() + unchanged <= 256) {
            image.palette.resize(index.size());
            for (const auto& [colour, i] : index)
                image.palette[i] = {GifByteType(colour), GifByteType(colour >> 8), GifByteType(colour >> 16)};
            if (unchanged) {
                image.transparent = static_cast<int>(index.size());
                image.palette.push_back({});
            }
            std::size_t at = 0;
            for (int y = image.top; y < image.top + image.height; ++y) {
                for (int x = image.left; x < image.left + image.width; ++x, ++at) {
                    const std::uint32_t colour = colourAt(x, y);
                    // A transparent index exists only when some pixel is unchanged; otherwise each
                    // pixel is coded in its own colour.
                    if (colour == Shown(x, y) && unchanged) {
                        image.indices[at] = static_cast<GifByteType>(image.transparent);
                        continue;
                    }
                    image.indices[at] = index[colour];
                    Shown(x, y) = colour;
                }
            }
        } else {
            Quantize(image, colourAt);
        }
        pending = std::move(image);
    }

    // Codes every pixel of the box and leaves none transparent: giflib's quantizer picks at most
    // 256 colours from separate red, green and blue planes.
    template <class ColourAt>
    void Quantize(Image& image, const ColourAt& colourAt)
    {
        const std::size_t count = image.indices.size();
        std::vector<GifByteType> red(count), green(count), blue(count);
        std::size_t at = 0;
        for (int y = image.top; y < image.top + image.height; ++y) {
            for (int x = image.left; x < image.left + image.width; ++x, ++at) {
                const std::uint32_t colour = colourAt(x, y);
                red[at] = GifByteType(colour);
                green[at] = GifByteType(colour >> 8);
                blue[at] = GifByteType(colour >> 16);
            }
        }
        int size = 256;
        image.palette.resize(256);
        // size comes back as the number of colours used, and any failure is thrown as out of
        // memory.
        if (GifQuantizeBuffer(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height), &size,
                              red.data(), green.data(), blue.data(), image.indices.data(), image.palette.data())
            == GIF_ERROR)
            throw std::bad_alloc();
        image.palette.resize(static_cast<std::size_t>(size));
        at = 0;
        for (int y = image.top; y < image.top + image.height; ++y) {
            for (int x = image.left; x < image.left + image.width; ++x, ++at) {
                const GifColorType& c = image.palette[image.indices[at]];
                // Shown takes the palette's colour, not the drawing's, so later frames are
                // compared with what a viewer sees.
                Shown(x, y) = c.Red | c.Green << 8 | static_cast<std::uint32_t>(c.Blue) << 16;
            }
        }
    }
};

// Opens giflib on State, then writes the screen descriptor and the loop extension before any image
// is added.
GifWriter::GifWriter(Replacement& out, const Placement& layout, std::uint32_t fps)
    : m_state(std::make_unique<State>(out, layout, fps))
{
    State& s = *m_state;
    int error = 0;
    s.gif.reset(EGifOpen(&s, State::Write, &error));
    if (!s.gif)
        s.Fail(error);
    EGifSetGifVersion(s.gif.get(), true);
    s.Check(EGifPutScreenDesc(s.gif.get(), layout.frame.width, layout.frame.height, 8, 0, nullptr));
    // Played in a loop, as every viewer plays a timelapse GIF.
    static const GifByteType Application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType Loop[] = {1, 0, 0};
    s.Check(EGifPutExtensionLeader(s.gif.get(), APPLICATION_EXT_FUNC_CODE));
    s.Check(EGifPutExtensionBlock(s.gif.get(), sizeof Application, Application));
    s.Check(EGifPutExtensionBlock(s.gif.get(), sizeof Loop, Loop));
    s.Check(EGifPutExtensionTrailer(s.gif.get()));
}

GifWriter::~GifWriter() = default;

// An unchanged frame makes no image, and the pending image simply shows longer, since its delay is
// measured when it is written. For example, with changes at frames 0 and 5, the first image shows
// from frame 0 until frame 5.
void GifWriter::Add(const CanvasFrame& canvas)
{
    State& s = *m_state;
    // The first image covers the whole frame, its white border too.
    const render::Box box = s.frame == 0 ? render::Box{0, 0, s.layout.frame.width, s.layout.frame.height}
                                         : s.Changed(canvas);
    if (!box.IsEmpty()) {
        // Runs before MakeImage replaces pending, while frame still marks where the pending image
        // ends.
        s.WritePending();
        s.MakeImage(box, canvas);
    }
    ++s.frame;
}

void GifWriter::Finish()
{
    State& s = *m_state;
    s.WritePending();
    int error = 0;
    // Released first so that the deleter does not close the handle a second time.
    const int closed = EGifCloseFile(s.gif.release(), &error);
    if (closed == GIF_ERROR)
        s.Fail(error);
}

// The GIF row's opener in the module. target.file must be set, since a GIF is one file.
KRITZ_MEDIA_OPENER(KritzOpenGif)
{
    return new GifWriter(*target.file, target.layout, target.fps);
}

}
