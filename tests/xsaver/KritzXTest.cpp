// The real kritz on a virtual X server of each test's own: what it draws in
// a window the test made (named by -window-id, or by XSCREENSAVER_WINDOW
// with -root) against krz render of the same drawing at the same size and
// fit, pixel for pixel; a resize; a playlist; and how it ends.
#include "Child.h"
#include "Drawing.h"
#include "DrawRecord.h"
#include "PngReader.h"
#include "RecordIo.h"

// Before Xlib, whose macro None would rename one of its types.
#include <gtest/gtest.h>

#include "Saver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace kritz {
namespace {

namespace fs = std::filesystem;

// A test's window before kritz paints it: magenta, a colour the drawings
// here never have, alike in the server's pixels and the canvas's words.
constexpr std::uint32_t Unpainted = 0xFF00FF;

// A fresh folder, removed with its contents when the object goes.
class Scratch {
public:
    Scratch()
        : m_path(fs::temp_directory_path() / ("kritz-x-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(m_path);
    }
    ~Scratch()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) { return s.starts_with(name); });
        if (name != "DISPLAY=" && name != "XSCREENSAVER_WINDOW=" && !replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00BBGGRR
    friend bool operator==(const Picture&, const Picture&) = default;
};

// A virtual X server of the test's own, on a display number it picks, with
// a connection of the test's to it.
class VirtualServer {
public:
    explicit VirtualServer(const std::string& screen = "1024x768x24", bool sharedMemory = true)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset"};
        if (!sharedMemory)
            args.insert(args.end(), {"-extension", "MIT-SHM"});
        m_server.emplace(args, test::ChildOptions{.environment = EnvironmentWith({}), .captureOutput = true});
        close(fds[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        EXPECT_FALSE(number.empty()) << "Xvfb did not start";
        m_name = ":" + number;
        m_display = XOpenDisplay(m_name.c_str());
        EXPECT_TRUE(m_display) << m_name;
        // A failed request fails the test that made it, not the program.
        XSetErrorHandler([](Display*, XErrorEvent* error) {
            ADD_FAILURE() << "X error " << int(error->error_code) << " of request " << int(error->request_code);
            return 0;
        });
    }
    ~VirtualServer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    VirtualServer(const VirtualServer&) = delete;
    VirtualServer& operator=(const VirtualServer&) = delete;

    const std::string& Name() const { return m_name; }
    Display* Connection() const { return m_display; }
    // Ends the server under its clients.
    void Stop()
    {
        XCloseDisplay(std::exchange(m_display, nullptr));
        m_server->Signal(SIGTERM);
        m_server->End();
    }

    Window MakeWindow(int width, int height)
    {
        const int screen = DefaultScreen(m_display);
        const Window window =
            XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, 0, Unpainted);
        XMapWindow(m_display, window);
        XSync(m_display, False);
        return window;
    }

    // The window's pixels as the canvas's colour words.
    Picture Pixels(Window window)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        Picture picture{attributes.width, attributes.height, {}};
        XImage* image = XGetImage(m_display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image)
            return picture;
        const Visual* visual = attributes.visual;
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            return static_cast<std::uint32_t>((pixel & mask) >> __builtin_ctzl(mask));
        };
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                picture.pixels.push_back(channel(p, visual->red_mask) | channel(p, visual->green_mask) << 8 |
                                         channel(p, visual->blue_mask) << 16);
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // Waits until the window shows something that `holds`; false if it
    // never does in time.
    bool Shows(Window window, const std::function<bool(const Picture&)>& holds)
    {
        return m_server->WaitUntil([&] { return holds(Pixels(window)); }, test::Patience,
                                   std::chrono::milliseconds(20));
    }

private:
    std::optional<test::Child> m_server;
    std::string m_name;
    Display* m_display = nullptr;
};

// Whether kritz has painted all of the window, and some of it black.
bool Painted(const Picture& picture)
{
    return !picture.pixels.empty() && std::find(picture.pixels.begin(), picture.pixels.end(), Unpainted) == picture.pixels.end();
}
bool PaintedWithBlack(const Picture& picture)
{
    return Painted(picture) && std::find(picture.pixels.begin(), picture.pixels.end(), 0) != picture.pixels.end();
}

// How many pixels differ, for the failure's message.
std::size_t Differences(const Picture& a, const Picture& b)
{
    if (a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        count += a.pixels[i] != b.pixels[i];
    return count;
}

// krz render's picture of the finished drawing.
Picture KrzRender(const Scratch& scratch, const std::string& drawing, std::vector<std::string> sizeArgs)
{
    const std::string png = scratch / "expected.png";
    std::vector<std::string> args = {KRZ_PATH, "render", drawing, "-o", png};
    args.insert(args.end(), sizeArgs.begin(), sizeArgs.end());
    test::Child krz(args, {.environment = EnvironmentWith({}), .captureOutput = true});
    const auto status = krz.End();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "krz render failed";
    Picture picture;
    int channels = 0;
    stbi_uc* rgb = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!rgb)
        return picture;
    picture.pixels = test::RgbWords(rgb, picture.width, picture.height);
    stbi_image_free(rgb);
    return picture;
}

std::string Hex(Window window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// kritz on a window of the server's, by id or through the daemon's variable.
struct Kritz {
    Kritz(const VirtualServer& server, Window window, bool byVariable, std::vector<std::string> options)
        : program(Args(window, byVariable, std::move(options)),
                  {.environment = EnvironmentWith({"DISPLAY=" + server.Name(),
                                                   byVariable ? "XSCREENSAVER_WINDOW=" + Hex(window) : "KRITZ_TEST=1"}),
                   .captureOutput = true})
    {
    }
    static std::vector<std::string> Args(Window window, bool byVariable, std::vector<std::string> options)
    {
        std::vector<std::string> args = {KRITZ_PATH};
        if (byVariable)
            args.push_back("-root");
        else
            args.insert(args.end(), {"-window-id", std::to_string(window)});
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }
    std::string Output() const { return program.Output(); }

    test::Child program;
};

const std::string Sample = KRITZ_SAMPLES_DIR "/KritzSS.Krz";
// The sample's whole pass in about a second, and its picture held after it.
const std::vector<std::string> Quick = {"--file", Sample, "--averaged-delays", "--speed", "25", "--hold-end", "1h"};

TEST(KritzX, AfterAPassTheWindowShowsWhatKrzRenderDraws)
{
    const struct {
        const char* what;
        int width, height;
        bool byVariable;
        bool sharedMemory;
        std::vector<std::string> layout;     // kritz's
        std::vector<std::string> renderArgs; // krz render's for the same
    } cases[] = {
        {"by id, fitted with white on either side", 500, 300, false, true, {}, {"--fit", "500x300"}},
        {"by XSCREENSAVER_WINDOW, fitted upright", 240, 400, true, true, {}, {"--fit", "240x400"}},
        {"without shared memory", 333, 250, false, false, {"--fit"}, {"--fit", "333x250"}},
        {"at the drawing's own size", 700, 520, false, true, {"--actual-size"}, {"--size", "700x520"}},
        {"a canvas of a given size, fitted", 400, 400, true, true, {"--size", "320x480"},
         {"--size", "320x480", "--fit", "400x400"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualServer server("1024x768x24", c.sharedMemory);
        const Window window = server.MakeWindow(c.width, c.height);
        std::vector<std::string> options = Quick;
        options.insert(options.end(), c.layout.begin(), c.layout.end());
        Kritz kritz(server, window, c.byVariable, options);
        Scratch scratch;
        const Picture expected = KrzRender(scratch, Sample, c.renderArgs);
        ASSERT_EQ(expected.width, c.width);
        Picture last;
        const bool same = server.Shows(window, [&](const Picture& p) { return (last = p) == expected; });
        EXPECT_TRUE(same) << Differences(last, expected) << " pixels differ; kritz said: " << kritz.Output();
        EXPECT_TRUE(kritz.program.Running());
    }
}

// A drawing recorded by the page's Draw mode, saved as it downloads it.
TEST(KritzX, ADrawingMadeInThePagePlaysAsKrzRenderDrawsIt)
{
    const std::string drawing = KRITZ_DRAWINGS_DIR "/drawn-in-page.Krz";
    VirtualServer server;
    const Window window = server.MakeWindow(640, 480);
    Kritz kritz(server, window, false, {"--file", drawing, "--hold-end", "1h", "--actual-size"});
    Scratch scratch;
    const Picture expected = KrzRender(scratch, drawing, {"--size", "640x480"});
    ASSERT_EQ(expected.width, 640);
    Picture last;
    const bool same = server.Shows(window, [&](const Picture& p) { return (last = p) == expected; });
    EXPECT_TRUE(same) << Differences(last, expected) << " pixels differ; kritz said: " << kritz.Output();
}

TEST(KritzX, AResizeFitsTheDrawingToTheNewSize)
{
    VirtualServer server;
    const Window window = server.MakeWindow(320, 240);
    Kritz kritz(server, window, false, Quick);
    Scratch scratch;
    const Picture before = KrzRender(scratch, Sample, {"--fit", "320x240"});
    EXPECT_TRUE(server.Shows(window, [&](const Picture& p) { return p == before; }));
    XResizeWindow(server.Connection(), window, 450, 200);
    XSync(server.Connection(), False);
    const Picture resized = KrzRender(scratch, Sample, {"--fit", "450x200"});
    EXPECT_TRUE(server.Shows(window, [&](const Picture& p) { return p == resized; })) << kritz.Output();
}

// Writes a drawing that fills its canvas with one colour.
void WriteFilled(const std::string& path, TColor color)
{
    const std::vector<DrawRecord> records = {
        DrawRecord(GroupId::grPen, ActionId::acColors).Set(ColorsRecord{color, color}),
        DrawRecord(GroupId::grShape, ActionId::acRectangle, 50).Set(BoxLayout{0, 0, 480, 640}),
    };
    StdFile file(path, StdFile::Mode::Write);
    WriteRecords(file, records);
    file.Close();
}

TEST(KritzX, APlaylistPlaysEveryDrawingOfTheFolder)
{
    for (const char* order : {"--hold-end=150ms", "--shuffle"}) {
        SCOPED_TRACE(order);
        VirtualServer server;
        const Window window = server.MakeWindow(200, 150);
        Scratch dir;
        const std::set<std::uint32_t> colors = {0x0000FF, 0x00FF00, 0xFF0000};
        WriteFilled(dir / "red.Krz", 0x0000FF);
        WriteFilled(dir / "green.krz", 0x00FF00);
        WriteFilled(dir / "blue.KRZ", 0xFF0000);
        std::ofstream(dir / "notes.txt") << "not a drawing";
        Kritz kritz(server, window, false, {"--dir", dir / "", "--hold-end", "150ms", order});
        std::set<std::uint32_t> seen;
        EXPECT_TRUE(server.Shows(window, [&](const Picture& p) {
            if (p.pixels.empty())
                return false;  // the window could not be read this time
            seen.insert(p.pixels[p.pixels.size() / 2]);
            return std::includes(seen.begin(), seen.end(), colors.begin(), colors.end());
        })) << kritz.Output();
    }
}

TEST(KritzX, WithoutADrawingItSaysSoOnTheWindowAndKeepsRunning)
{
    Scratch empty;
    std::ofstream(empty / "notes.txt") << "not a drawing";
    const struct {
        std::vector<std::string> options;
        std::string said;
    } cases[] = {
        {{"--file", empty / "missing.Krz"}, "cannot open"},
        {{"--dir", empty / ""}, "no drawings (.Krz) in"},
        {{"--dir", empty / "missing"}, "does not exist (No such file or directory)"},
        {{"--dir", empty / "notes.txt"}, "is not a folder (Not a directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.back());
        VirtualServer server;
        const Window window = server.MakeWindow(400, 100);
        Kritz kritz(server, window, false, c.options);
        EXPECT_TRUE(server.Shows(window, PaintedWithBlack)) << "no message on the window";
        EXPECT_TRUE(kritz.program.Running()) << kritz.Output();
        EXPECT_NE(kritz.Output().find(c.said), std::string::npos) << kritz.Output();
    }
}

// The saver in the test's process, on a clock that moves only as far as each
// step asked to wait: whatever the pace, it steps at most once a frame.
TEST(KritzX, WakesAtMostOnceAFrame)
{
    Scratch dir;
    fs::copy_file(Sample, dir / "sample.Krz");
    const struct {
        const char* what;
        std::vector<std::string> options;
    } cases[] = {
        {"the recorded pace", {"--file", Sample}},
        {"every wait cut to nothing", {"--file", Sample, "--max-pause", "0", "--hold-end", "0"}},
        {"a pass of a millisecond", {"--file", Sample, "--max-pause", "0", "--hold-end", "1ms"}},
        {"a playlist cut to nothing", {"--dir", dir / "", "--max-pause", "0", "--hold-end", "0"}},
    };
    constexpr std::int64_t FrameMs = 16;
    constexpr std::int64_t RunMs = 3000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualServer server;
        Display* x = server.Connection();
        const Window window = server.MakeWindow(320, 240);
        const std::vector<std::string_view> args(c.options.begin(), c.options.end());
        std::string why;
        const auto options = xsaver::ParseOptions(args, why);
        ASSERT_TRUE(options) << why;
        class TestClock final : public ReplayClock {
        public:
            std::int64_t NowMs() override { return now; }
            std::int64_t now = 0;
        } clock;
        xsaver::Saver saver(x, window, false, *options, Sample, clock);
        std::optional<Picture> first;
        int steps = 0;
        while (clock.now < RunMs && steps <= RunMs / FrameMs) {
            while (XPending(x)) {
                XEvent event;
                XNextEvent(x, &event);
                saver.Handle(event);
            }
            const std::int64_t wait = saver.Step();
            ASSERT_FALSE(saver.Ended());
            ASSERT_NE(wait, ReplayEngine::Idle);
            clock.now += wait;
            ++steps;
            if (steps == 10)
                first = server.Pixels(window);
        }
        EXPECT_GE(clock.now, RunMs) << steps << " steps, more than one a frame";
        const Picture last = server.Pixels(window);
        EXPECT_TRUE(Painted(last));
        EXPECT_NE(last, first) << "the drawing builds up";
    }
}

// Whether the picture changes from one that `holds` to another that does:
// kritz still draws.
bool GoesOnDrawing(VirtualServer& server, Window window, const std::function<bool(const Picture&)>& holds)
{
    std::optional<Picture> first;
    return server.Shows(window, [&](const Picture& p) {
        if (!holds(p))
            return false;
        if (!first)
            first = p;
        return p != *first;
    });
}

// Drawing on and without long pauses, so that the picture keeps changing.
const std::vector<std::string> Drawing = {"--file", Sample, "--speed", "5", "--max-pause", "50ms"};

// What a window of another program uncovers beside the drawing may lie all in
// the white border: kritz paints it white again and goes on.
TEST(KritzX, KeepsDrawingWhenOnlyTheBorderIsUncovered)
{
    const struct {
        const char* what;
        const char* screen;
        int width, height;  // kritz's window
        XRectangle cover;   // a window mapped over the border, then destroyed
    } cases[] = {
        {"the right border of the screen", "1280x720x24", 1280, 720, {1150, 20, 120, 60}},
        {"the left border of a wide window", "1024x768x24", 800, 100, {10, 20, 100, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualServer server(c.screen);
        Display* x = server.Connection();
        const Window window = server.MakeWindow(c.width, c.height);
        Kritz kritz(server, window, true, Drawing);
        ASSERT_TRUE(server.Shows(window, Painted)) << kritz.Output();
        const Window cover = XCreateSimpleWindow(x, DefaultRootWindow(x), c.cover.x, c.cover.y, c.cover.width,
                                                 c.cover.height, 0, 0, 0);
        XMapRaised(x, cover);
        XSync(x, False);
        XDestroyWindow(x, cover);
        XSync(x, False);
        EXPECT_TRUE(GoesOnDrawing(server, window, Painted)) << kritz.Output();
        EXPECT_TRUE(kritz.program.Running()) << kritz.Output();
    }
}

// A preview wider than its parent, as a settings program's may be, with the
// drawing beyond the parent's edge: all it shows of itself is border, and
// an exposure asks for nothing else.
TEST(KritzX, KeepsDrawingWhenAPreviewShowsOnlyItsBorder)
{
    VirtualServer server;
    Display* x = server.Connection();
    const Window parent = server.MakeWindow(200, 150);
    const Window preview = XCreateSimpleWindow(x, parent, 0, 0, 600, 40, 0, 0, Unpainted);
    XMapWindow(x, preview);
    XSync(x, False);
    Kritz kritz(server, preview, false, Drawing);
    const auto borderWhite = [](const Picture& p) {
        return p.pixels.size() >= 200 * 40 &&
               std::all_of(p.pixels.begin(), p.pixels.begin() + 200 * 40, [](std::uint32_t c) { return c == clWhite; });
    };
    ASSERT_TRUE(server.Shows(parent, borderWhite)) << kritz.Output();
    XClearArea(x, preview, 0, 0, 0, 0, True);
    XSync(x, False);
    ASSERT_TRUE(server.Shows(parent, borderWhite)) << kritz.Output();
    // Then large enough to watch the drawing.
    XResizeWindow(x, preview, 200, 150);
    XSync(x, False);
    EXPECT_TRUE(GoesOnDrawing(server, parent, Painted)) << kritz.Output();
    EXPECT_TRUE(kritz.program.Running()) << kritz.Output();
}

TEST(KritzX, EndsSoonWhenItsWindowGoesASignalComesOrTheServerEnds)
{
    const struct {
        const char* what;
        std::function<void(VirtualServer&, Window, test::Child&)> end;
    } cases[] = {
        {"window destroyed",
         [](VirtualServer& s, Window w, test::Child&) {
             XDestroyWindow(s.Connection(), w);
             XSync(s.Connection(), False);
         }},
        {"SIGTERM", [](VirtualServer&, Window, test::Child& kritz) { kritz.Signal(SIGTERM); }},
        {"SIGINT", [](VirtualServer&, Window, test::Child& kritz) { kritz.Signal(SIGINT); }},
        {"server ended", [](VirtualServer& s, Window, test::Child&) { s.Stop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualServer server;
        const Window window = server.MakeWindow(320, 240);
        Kritz kritz(server, window, false, {"--file", Sample, "--speed", "5"});
        ASSERT_TRUE(server.Shows(window, Painted)) << kritz.Output();
        c.end(server, window, kritz.program);
        const auto status = kritz.program.End(std::chrono::seconds(1));
        ASSERT_TRUE(status) << "still running a second later";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << kritz.Output();
    }
}

TEST(KritzX, RefusesAVisualItCannotDrawOn)
{
    VirtualServer server("320x240x16");
    const Window window = server.MakeWindow(100, 100);
    Kritz kritz(server, window, true, {"--file", Sample});
    const auto status = kritz.program.End();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    EXPECT_NE(kritz.Output().find("not TrueColor of 32 bits"), std::string::npos) << kritz.Output();
}
// The one command of the README: the list in HOME's settings file gets kritz.
TEST(KritzX, AddToXScreenSaverEditsTheListOfTheHomeFolder)
{
    const Scratch home;
    const std::string file = home / ".xscreensaver";
    std::ofstream(file) << "mode: random\nprograms: \\\n\tmaze -root \\n\\\n\tzoom -root \\n\n";
    test::Child kritz({KRITZ_PATH, "--add-to-xscreensaver"},
                      {.environment = EnvironmentWith({"HOME=" + fs::path(file).parent_path().string()}), .captureOutput = true});
    const auto status = kritz.End();
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << kritz.Output();
    EXPECT_NE(kritz.Output().find("added kritz to the list of screen savers in " + file), std::string::npos)
        << kritz.Output();
    std::ifstream in(file);
    const std::string edited{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(edited.find("\tkritz -root"), std::string::npos) << edited;
    EXPECT_TRUE(fs::exists(file + ".bak"));
}

}
}
