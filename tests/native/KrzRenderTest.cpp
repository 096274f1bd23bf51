// krz render: the picture it writes is the replay's canvas, at the moment
// asked for on the replay's own timeline.
#include "ConvertScratch.h"
#include "Krz.h"
#include "KrzRender.h"
#include "PngReader.h"
#include "RasterCanvas.h"
#include "ReplayEngine.h"
#include "Text.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kritz {
namespace {

using enum GroupId;
using enum ActionId;
using test::Bytes;
using test::ScratchDir;

// In the 0x00BBGGRR word order of Picture's pixels this is the red byte alone, so decoded pixels
// compare with it directly.
constexpr TColor Red = 0x0000FF;

// The exit status of one in-process run, with everything it wrote to its output and error streams.
struct KrzRun {
    int status;
    std::string out, err;
};

// Prepends "render", so callers pass only what follows the subcommand. The program runs in this
// process through krz::RunKrz, with string streams standing in for standard output and error.
KrzRun Krz(std::vector<std::string> args)
{
    args.insert(args.begin(), "render");
    // The views borrow the strings held by args, so args must stay unchanged until RunKrz returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    const int status = krz::RunKrz(views, out, err);
    return {status, out.str(), err.str()};
}

// Pixels are stored row by row, and At reads y * width + x; callers check the size first, because
// a failed decode leaves pixels empty.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00BBGGRR
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// stb_image is asked for 3 channels whatever the PNG holds. On failure the picture comes back with
// no pixels, which callers catch through a size comparison rather than by reading past the end.
Picture Decode(const Bytes& png)
{
    Picture picture;
    int channels = 0;
    stbi_uc* rgb = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &picture.width, &picture.height,
                                         &channels, 3);
    if (!rgb)
        return picture;
    picture.pixels = test::RgbWords(rgb, picture.width, picture.height);
    // Freed only after RgbWords has read the buffer; the picture keeps only the words it was
    // given.
    stbi_image_free(rgb);
    return picture;
}

// x and y are narrowed to 16 bits, so callers keep within -32768 to 32767.
DrawRecord Stroke(ActionId action, std::uint16_t delay, int x, int y)
{
    return DrawRecord(grPen, action, delay).Set(ColorPointLayout{Red, std::int16_t(x), std::int16_t(y)});
}

// Two strokes with a pause between; on the recorded timeline the second
// stroke's segment is drawn at 1280 ms, on the averaged one at 1033 ms.
const std::vector<DrawRecord> TwoStrokes = {
    Stroke(acStrokeStart, 100, 10, 20), Stroke(acStrokeTo, 100, 60, 20),       // 10, 110
    DrawRecord(grPause, acPause).Set(PauseRecord{1000}),                        // 220
    Stroke(acStrokeStart, 50, 100, 100), Stroke(acStrokeTo, 50, 150, 100),     // 1230, 1280
};

// A .Krz file is its records' raw bytes back to back, so this turns any record list into a file
// these tests can write.
Bytes Join(const std::vector<DrawRecord>& records)
{
    Bytes bytes;
    for (const DrawRecord& r : records)
        bytes.insert(bytes.end(), r.Raw().begin(), r.Raw().end());
    return bytes;
}

class KrzRender : public ::testing::Test {
protected:
    KrzRender() { dir.Write("two.Krz", Join(TwoStrokes)); }
    Picture Rendered(std::vector<std::string> options)
    {
        std::vector<std::string> args = {dir / "two.Krz", "-o", dir / "out.png"};
        args.insert(args.end(), options.begin(), options.end());
        const KrzRun run = Krz(args);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value;
        // the error text is shown when it fails.
        EXPECT_EQ(run.status, 0) << run.err;
        return Decode(dir.Read("out.png"));
    }
    ScratchDir dir;
};

TEST_F(KrzRender, FinalPictureIsTheReplayedCanvas)
{
    // The expected picture replays the same records straight into a 640 x 480 raster. Its clock
    // always answers 0, so render's output must match it pixel for pixel.
    render::RasterCanvas expected(640, 480);
    class Still final : public ReplayClock {
        std::int64_t NowMs() override { return 0; }
    } clock;
    ReplayEngine engine(expected, clock);
    for (const DrawRecord& r : TwoStrokes)
        engine.PlayRecord(r);

    // With no --size, the canvas is the default one: every point of TwoStrokes lies inside 640 x
    // 480, so nothing widens it.
    const Picture picture = Rendered({});
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    EXPECT_EQ(picture.pixels, std::vector<std::uint32_t>(expected.Pixels().begin(), expected.Pixels().end()));
    // (30, 20) lies on the first segment from (10, 20) to (60, 20); (125, 100) lies on the second,
    // from (100, 100) to (150, 100).
    EXPECT_EQ(picture.At(30, 20), Red);
    EXPECT_EQ(picture.At(125, 100), Red);
    // Only out.png is added, so the render leaves no temporary file behind.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.png", "two.Krz"}));
}

// A fitted picture is the recorded one scaled: the recolour square too, by
// the fit's factor; unfitted it keeps its 11 x 11 pixels.
TEST_F(KrzRender, RecolourSquaresScaleWithTheFit)
{
    // A square recoloured from the white brush to the black pen, in the
    // middle of the 640 x 480 canvas.
    dir.Write("square.Krz", Join({DrawRecord(grShape, acRecolor, 10).Set(PointLayout{320, 240})}));
    // The expected left edge is the scaled centre less (side - 1) / 2, rounded down. Unfitted: 320
    // - 5 = 315. At 2x the centre is 640 and the side 22, so 640 - 10 = 630. At 1/4 the centre is
    // 80 and the side 3, so 80 - 1 = 79.
    const struct {
        std::vector<std::string> options;
        int left, top, side;  // of the black square
    } cases[] = {
        {{}, 315, 235, 11},
        {{"--fit", "640x480"}, 315, 235, 11},
        {{"--fit", "160x120"}, 79, 59, 3},
        {{"--fit", "1920x1440"}, 944, 704, 33},
        {{"--fit", "1280x960"}, 630, 470, 22},
    };
    for (const auto& c : cases) {
        // Labels every failure with the case's side.
        SCOPED_TRACE(c.side);
        std::vector<std::string> args = {dir / "square.Krz", "-o", dir / "out.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const KrzRun run = Krz(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const Picture picture = Decode(dir.Read("out.png"));
        // Counting black pixels both everywhere and inside the box, and finding side² for each,
        // shows the square is exactly there and nothing else is black.
        int black = 0;
        int blackInside = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const bool inside = x >= c.left && x < c.left + c.side && y >= c.top && y < c.top + c.side;
                black += picture.At(x, y) == clBlack;
                blackInside += inside && picture.At(x, y) == clBlack;
            }
        }
        EXPECT_EQ(blackInside, c.side * c.side);
        EXPECT_EQ(black, c.side * c.side);
    }
}

// On the recorded timeline the first segment is drawn at 110 ms, so 109 ms still shows nothing.
// --record counts records played: 2 covers the first stroke's two records, and 5 covers all of
// them.
TEST_F(KrzRender, MomentsFollowTheReplaysTimeline)
{
    const struct {
        std::vector<std::string> options;
        bool first, second;
    } cases[] = {
        {{"--at", "0"}, false, false},
        {{"--at", "109ms"}, false, false},
        {{"--at", "110ms"}, true, false},
        {{"--at", "1.279s"}, true, false},
        {{"--at", "1280ms"}, true, true},
        {{"--at", "1h"}, true, true},  // past the end: the whole pass, not the clear after it
        {{"--at", "1032ms", "--averaged-delays"}, true, false},
        {{"--at", "1033ms", "--averaged-delays"}, true, true},
        {{"--record", "2"}, true, false},
        {{"--record", "5"}, true, true},
    };
    for (const auto& c : cases) {
        const Picture picture = Rendered(c.options);
        // The size is asserted first, so At is never called on the empty picture a failed decode
        // leaves.
        ASSERT_EQ(picture.pixels.size(), 640u * 480u) << c.options[1];
        EXPECT_EQ(picture.At(30, 20) == Red, c.first) << c.options[0] << " " << c.options[1];
        EXPECT_EQ(picture.At(125, 100) == Red, c.second) << c.options[0] << " " << c.options[1];
    }
}

// --size sets the canvas outright. Without it, the point at x = 799 widens the default width to
// 800, the way x = 999 gives 1000 in the canvas tests.
TEST(KrzRenderSize, SizeOptionOrTheWholeDrawing)
{
    // Delay 0: only the point matters here, not the timing.
    const auto at = [](int x, int y) { return Stroke(acStrokeTo, 0, x, y); };
    ScratchDir dir;
    dir.Write("wide.Krz", Join({at(799, 5)}));
    ASSERT_EQ(Krz({dir / "wide.Krz", "-o", dir / "wide.png", "--size", "320x200"}).status, 0);
    EXPECT_EQ(Decode(dir.Read("wide.png")).width, 320);
    ASSERT_EQ(Krz({dir / "wide.Krz", "-o", dir / "wide.png"}).status, 0);
    EXPECT_EQ(Decode(dir.Read("wide.png")).width, 800);
}

// Status 2 covers errors seen in the arguments alone, such as 20000x20000, which is over the 16384
// side limit, or --at given together with --record. Status 1 covers failures found while running,
// such as a missing input, a missing output folder, or --speed 0.000001 yielding too many frames.
TEST_F(KrzRender, UsageErrorsAndFailures)
{
    const std::string in = dir / "two.Krz";
    const std::string out = dir / "out.png";
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{in}, 2},
        {{in, "-o", dir / "out.bmp"}, 2},
        {{in, "-o", out, "--size", "0x480"}, 2},
        {{in, "-o", out, "--size", "640x"}, 2},
        {{in, "-o", out, "--size", "20000x20000"}, 2},
        {{in, "-o", out, "--at", "12q"}, 2},
        {{in, "-o", out, "--at", "-1s"}, 2},
        {{in, "-o", out, "--at", "1s", "--record", "3"}, 2},
        {{in, "-o", out, "--record", "-3"}, 2},
        {{in, in, "-o", out}, 2},
        {{in, "-o", out, "--speed", "2"}, 2},
        {{in, "-o", out, "--max-pause", "1x"}, 2},
        {{in, "-o", dir / "out.mov"}, 2},
        {{in, "-o", dir / "f/", "--at", "1s"}, 2},
        {{in, "-o", dir / "f/", "--speed", "2", "--duration", "10s"}, 2},
        {{in, "-o", dir / "f/", "--speed", "0"}, 2},
        {{in, "-o", dir / "f/", "--duration", "0s"}, 2},
        {{in, "-o", dir / "f/", "--fps", "0"}, 2},
        {{in, "-o", dir / "f/", "--fps", "121"}, 2},
        {{in, "-o", dir / "f.gif", "--fps", "60"}, 2},
        {{in, "-o", dir / "f/", "--hold-end", "2h"}, 2},
        {{in, "-o", dir / "f/", "--fit", "1080x"}, 2},
        {{dir / "gone.Krz", "-o", out}, 1},
        {{in, "-o", dir / "no/out.png"}, 1},
        {{in, "-o", dir / "f/", "--speed", "0.000001"}, 1},  // far too many frames
        {{in, "-o", dir / "no/f/"}, 1},
    };
    for (const auto& c : cases) {
        const KrzRun run = Krz(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back();
        EXPECT_TRUE(run.err.starts_with("krz: ")) << run.err;
        // Every failure must leave only two.Krz, so nothing is created: no file and no frame
        // folder named by a trailing slash.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"two.Krz"}) << c.args.back();
    }
}

// Each failure says what caused it, and writes nothing.
TEST_F(KrzRender, FailuresNameTheirCause)
{
    // A trailing slash makes the output a folder of numbered frames.
    const std::string in = dir / "two.Krz";
    const std::string frames = dir / "f/";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{in, "-o", frames, "--speed", "1e-20"}, 2, "--speed needs a factor from 0.000000001 to 1000000"},
        {{in, "-o", frames, "--speed", "2000000"}, 2, "--speed needs a factor from 0.000000001 to 1000000"},
        {{in, "-o", frames, "--speed", "1e20x"}, 2, "--speed needs a factor from 0.000000001 to 1000000"},
        {{in, "-o", frames, "--speed", "1e-9", "--hold-end", "0"}, 1,
         "would have 39900000000 frames, more than 999999"},
        {{in, "-o", frames, "--max-pause", "0", "--hold-end", "0"}, 1, "the replay takes no time with --max-pause 0"},
        {{in, "-o", frames, "--max-pause", "0"}, 1, "the replay takes no time with --max-pause 0"},
        {{in, "-o", dir / "big.mp4", "--fit", "16384x16384"}, 2, "larger than the video encoders take"},
        {{in, "-o", dir / "big.webm", "--size", "16383x16383"}, 2, "larger than the video encoders take"},
    };
    // The speed bounds are checked from the arguments alone, even with the "x" suffix that "0.3x"
    // shows is accepted elsewhere, so they fail with status 2. The frame count and the zero-length
    // replay are only known once the drawing is read, so they fail with 1.
    for (const auto& c : cases) {
        const KrzRun run = Krz(c.args);
        EXPECT_EQ(run.status, c.status) << c.says;
        EXPECT_TRUE(run.err.starts_with("krz: ")) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"two.Krz"}) << c.says;
    }
}

// Frame counts are exact: 2 s at 10 frames a second are 20 frames, and the
// finished picture held 1 s 10 more, whatever the pass's length.
TEST_F(KrzRender, FrameCountsAreExact)
{
    // 2 s at 10 fps is 20 frames, and 1 s of hold adds 10: 30. 0.7 s at 30 fps is 21 frames, with
    // no hold. The two --speed spellings, with and without "x", must agree.
    const struct {
        std::vector<std::string> options;
        std::ptrdiff_t frames;
    } cases[] = {
        {{"--fps", "10", "--duration", "2", "--hold-end", "1"}, 30},
        {{"--fps", "30", "--duration", "0.7s", "--hold-end", "0"}, 21},
        // 180 ms at 0.3x: 6 frames 100 ms apart, the 7th would show 600 ms.
        {{"--fps", "10", "--speed", "0.3", "--max-pause", "30ms", "--hold-end", "0"}, 6},
        {{"--fps", "10", "--speed", "0.3x", "--max-pause", "30ms", "--hold-end", "0"}, 6},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {dir / "two.Krz", "-o", dir / "f/"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const KrzRun run = Krz(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The folder is removed after each case, so the next count starts from an empty one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "f"), {}), c.frames)
            << c.options[3];
        std::filesystem::remove_all(dir.Path() / "f");
    }
}

// No output may take the drawing's place, whatever names lead to it: the
// same name, a link, a second hard link, or a frame folder that is the file
// or holds it.
TEST(KrzRenderSource, OutputThatIsTheInputIsRefused)
{
    // Each case's folder gets both links and the hard link. The input's own extension does not
    // matter: a drawing named d.png or d.mp4 is still read as a drawing. "d.Krz/" asks for a frame
    // folder that is the file itself; "sub/" and "./" hold it.
    const struct {
        std::string input, output;
        std::string says;
    } cases[] = {
        {"d.png", "d.png", "the destination is the source"},
        {"d.mp4", "d.mp4", "the destination is the source"},
        {"d.Krz", "link.gif", "the destination is the source"},
        {"d.Krz", "link.png", "the destination is the source"},
        {"d.Krz", "hard.webm", "the destination is the source"},
        {"d.Krz", "d.Krz/", "the destination is the source"},
        {"sub/d.Krz", "sub/", "the folder holds the source"},
        {"sub/d.Krz", "./", "the folder holds the source"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        std::filesystem::create_directory(dir.Path() / "sub");
        dir.Write(c.input, Join(TwoStrokes));
        std::error_code noLinks;
        // The error code keeps a failed link from throwing; only the cases whose output is a link
        // are then skipped.
        std::filesystem::create_symlink(c.input, dir.Path() / "link.gif", noLinks);
        std::filesystem::create_symlink(c.input, dir.Path() / "link.png", noLinks);
        if (noLinks && c.output.starts_with("link."))
            continue;  // a system without symbolic links (Wine)
        std::filesystem::create_hard_link(dir.Path() / c.input, dir.Path() / "hard.webm");
        const KrzRun run = Krz({dir / c.input, "-o", dir / c.output});
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Whatever was refused, the drawing's bytes must be unchanged.
        EXPECT_EQ(dir.Read(c.input), Join(TwoStrokes)) << c.output;
    }
}

// A file with no record the replay acts on holds no drawing; one with many
// records of no known kind draws what it can, with a warning, on the
// canvas its drawing records ask for.
TEST(KrzRenderInput, FilesOfNoDrawingAreRefusedAndForeignOnesWarned)
{
    // The replay passes over point records, so a file of points holds no drawing. The foreign
    // record's group is unknown, so its far-off coordinates widen nothing.
    const DrawRecord point = DrawRecord(grPen, acPoint1).Set(PointLayout{100, 100});
    // An ellipse's layout in a group no reader knows, far off the canvas.
    const DrawRecord foreign = DrawRecord(GroupId{9}, acEllipse).Set(BoxLayout{30000, 30000, 30000, 30000});
    std::vector<DrawRecord> twoForeign = TwoStrokes, oneForeign = TwoStrokes;
    twoForeign.insert(twoForeign.end(), {foreign, foreign});
    oneForeign.push_back(foreign);
    const struct {
        std::string name;
        Bytes bytes;
        int status;
        std::string says;
    } cases[] = {
        {"empty", {}, 1, "holds no drawing"},
        {"one byte", {7}, 1, "holds no drawing"},
        {"points", Join({point, point}), 1, "holds no drawing"},
        {"foreign", Join({foreign, foreign, foreign}), 1, "holds no drawing"},
        {"two foreign of seven", Join(twoForeign), 0, "warning: 28% of the records of"},
        {"one foreign of six", Join(oneForeign), 0, ""},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.Write("in.Krz", c.bytes);
        // A single picture and a frame folder must answer the same way.
        for (const char* out : {"out.png", "out/"}) {
            const KrzRun run = Krz({dir / "in.Krz", "-o", dir / out});
            EXPECT_EQ(run.status, c.status) << c.name << " " << out;
            if (c.says.empty())
                EXPECT_EQ(run.err, "") << c.name;
            else
                EXPECT_NE(run.err.find("krz: " + (c.status ? "'" + dir / "in.Krz" + "' " : "") + c.says),
                          std::string::npos)
                    << run.err;
        }
        // A refused file leaves nothing written. An accepted one is checked for the 640 x 480
        // canvas its strokes ask for, the foreign records ignored.
        if (c.status != 0) {
            EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.Krz"}) << c.name;
            continue;
        }
        const Picture picture = Decode(dir.Read("out.png"));
        EXPECT_EQ(picture.width, 640) << c.name;
        EXPECT_EQ(picture.height, 480) << c.name;
    }
}

// A read-only destination is kept unless --force; decided by its mode, so
// also when root may write anything.
TEST(KrzRenderDestination, ReadOnlyFileIsReplacedOnlyWithForce)
{
    const struct {
        // The first element is the subcommand, and the rest follow the input. This gives "render
        // in.Krz -o kept.png" and "convert in.Krz kept.png".
        std::vector<std::string> command;  // the input and output are added
        std::string says;
    } cases[] = {
        {{"render", "-o"}, "krz: cannot replace '"},
        {{"convert"}, "Unable to complete the conversion: cannot replace '"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        dir.Write("in.Krz", Join(TwoStrokes));
        dir.Write("kept.png", {1, 2, 3});
        // Read-only for everyone, so the refusal comes from the mode itself, not from a failed
        // open.
        std::filesystem::permissions(dir.Path() / "kept.png", std::filesystem::perms::owner_read
                                                                  | std::filesystem::perms::group_read
                                                                  | std::filesystem::perms::others_read);
        std::vector<std::string> args = {c.command[0], dir / "in.Krz"};
        args.insert(args.end(), c.command.begin() + 1, c.command.end());
        args.push_back(dir / "kept.png");
        std::vector<std::string_view> views(args.begin(), args.end());
        std::ostringstream out, err;
        EXPECT_EQ(krz::RunKrz(views, out, err), 1) << c.says;
        EXPECT_NE(err.str().find(c.says + (dir / "kept.png") + "': it is read-only; --force replaces it"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(dir.Read("kept.png"), (Bytes{1, 2, 3}));

        args.push_back("--force");
        views.assign(args.begin(), args.end());
        // The streams keep the first run's text; only the status is checked this time.
        EXPECT_EQ(krz::RunKrz(views, out, err), 0) << err.str();
        EXPECT_NE(dir.Read("kept.png"), (Bytes{1, 2, 3}));
        // The old bytes are gone under the same name, and no temporary file remains.
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.Krz", "kept.png"}));
    }
}

// A link to an empty folder stands for the folder: the frames take the
// folder's place, and the link stays.
TEST(KrzRenderDestination, LinkToAnEmptyFolderTakesTheFrames)
{
    ScratchDir dir;
    dir.Write("two.Krz", Join(TwoStrokes));
    std::filesystem::create_directory(dir.Path() / "empty");
    try {
        std::filesystem::create_directory_symlink("empty", dir.Path() / "link");
    } catch (const std::filesystem::filesystem_error&) {
        GTEST_SKIP() << "no symbolic links here";
    }
    // The trailing slash asks for frames. Given through the link, they must land in the folder the
    // link names, and the link itself must stay a link.
    const KrzRun run = Krz({dir / "two.Krz", "-o", dir / "link/", "--fps", "10", "--hold-end", "0"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link"));
    // Frames are numbered from 1 with six digits.
    EXPECT_TRUE(dir.Has("empty/000001.png"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"empty", "link", "two.Krz"}));
}

// Frame k of a timelapse is the picture `krz render --at` draws of its
// moment, k / fps * speed seconds into the pass; the finished picture comes
// first and stays at the end.
TEST_F(KrzRender, TimelapseFramesAreTheReplaysMoments)
{
    // show, replay and hold are the expected frame counts for each part. First case: 0.1 s at 20
    // fps is 2 frames, and 150 ms is 3. The 730 ms pass at 2x lasts 365 ms, so replay frames at 0,
    // 50, ... 350 ms give 8. Second case: 24 ms stretched to 500 ms is a speed of 0.048, and 0.5 s
    // at 10 fps is 5 frames.
    const struct {
        std::vector<std::string> options;
        double speed;
        std::uint64_t show, replay, hold;
    } cases[] = {
        // Recorded, the pause cut to 400 ms: 730 ms with three 10 ms gaps,
        // 8 frames at 2x with their moments 100 ms apart.
        {{"--fps", "20", "--speed", "2", "--max-pause", "400ms", "--show-result", "0.1s", "--hold-end", "150ms"},
         2.0, 2, 8, 3},
        // Averaged, every wait cut to 5 ms (1, 1, 5, 1, 1 and three gaps of
        // 5: 24 ms), stretched to last 0.5 s, fitted to a vertical frame.
        {{"--fps", "10", "--duration", "0.5s", "--max-pause", "5ms", "--averaged-delays", "--fit", "90x160",
          "--hold-end", "0"},
         24.0 / 500.0, 0, 5, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {dir / "two.Krz", "-o", dir / "frames/", "--size", "200x120"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const KrzRun run = Krz(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // A still of the same size, fit and timeline, at a moment or at the end.
        const auto still = [&](std::optional<std::uint64_t> ms) {
            // Only --fit, --max-pause and --averaged-delays are copied, because they change the
            // picture or the timeline. fps, speed and hold change only how many frames there are.
            std::vector<std::string> stillArgs = {dir / "two.Krz", "-o", dir / "still.png", "--size", "200x120"};
            for (std::size_t i = 0; i < c.options.size(); ++i) {
                if (c.options[i] == "--fit" || c.options[i] == "--max-pause")
                    stillArgs.insert(stillArgs.end(), {c.options[i], c.options[i + 1]});
                if (c.options[i] == "--averaged-delays")
                    stillArgs.push_back(c.options[i]);
            }
            if (ms)
                stillArgs.insert(stillArgs.end(), {"--at", std::to_string(*ms) + "ms"});
            EXPECT_EQ(Krz(stillArgs).status, 0);
            return Decode(dir.Read("still.png")).pixels;
        };
        const auto frame = [&](std::uint64_t n) {
            char name[16];
            // Matches the frame names: six digits, zero-padded.
            std::snprintf(name, sizeof name, "%06llu.png", static_cast<unsigned long long>(n));
            return Decode(dir.Read("frames/" + std::string(name))).pixels;
        };
        const std::uint64_t total = c.show + c.replay + c.hold;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "frames"), {}),
                  static_cast<std::ptrdiff_t>(total));
        const auto finished = still(std::nullopt);
        for (std::uint64_t n = 1; n <= c.show; ++n)
            EXPECT_EQ(frame(n), finished) << "shown first: " << n;
        // Relies on every case listing --fps first, so its value is options[1].
        const std::uint64_t fps = std::stoull(c.options[1]);
        for (std::uint64_t k = 0; k < c.replay; ++k) {
            // The moment is truncated. First case, k = 3: 3 * 1000 * 2 / 20 = 300 ms. Second case,
            // k = 1: 1000 * 0.048 / 10 = 4.8, giving 4 ms.
            const auto moment = static_cast<std::uint64_t>(static_cast<double>(k) * 1000 * c.speed / static_cast<double>(fps));
            EXPECT_EQ(frame(c.show + 1 + k), still(moment)) << "frame " << k << " at " << moment << " ms";
        }
        for (std::uint64_t n = c.show + c.replay + 1; n <= total; ++n)
            EXPECT_EQ(frame(n), finished) << "held at the end: " << n;
        std::filesystem::remove_all(dir.Path() / "frames");
    }
}

// A bare number counts as seconds, so "12.5" is 12500 like "12.5s". 1.0005 s is 1000.5 ms, read as
// 1001. 2401h and 99999999999s are refused, while 1h is read.
TEST(Text, MillisecondsAsPeopleWriteThem)
{
    const struct {
        const char* text;
        std::optional<std::uint64_t> ms;
    } cases[] = {
        {"800ms", 800}, {"12.5s", 12500}, {"12.5", 12500}, {"2m", 120000}, {"1h", 3600000}, {"0", 0},
        {".25s", 250},  {"1.0005s", 1001}, {"3.", 3000}, {"", std::nullopt}, {"s", std::nullopt},
        {"-1s", std::nullopt}, {"1x", std::nullopt}, {"1.2.3", std::nullopt}, {"99999999999s", std::nullopt},
        {"2401h", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseMilliseconds(c.text), c.ms) << c.text;
}

}
}
