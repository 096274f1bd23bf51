// kritz: the X11 screen saver. It draws on the window it is given (-root,
// -window-id) or on one of its own, and ends when that window goes, on
// SIGTERM or SIGINT, or when the connection to the server is lost.
#include "Options.h"
#include "Saver.h"
#include "SettingsFile.h"
#include "XResources.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kritz::xsaver {
namespace {

// The signals that end the program, turned into bytes on a pipe that the
// main loop waits on with the X connection: no work inside the handler, and
// no wait that a signal cannot cut short.
class SignalPipe {
public:
    SignalPipe()
    {
        if (pipe2(s_fds, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
        struct sigaction action{};
        action.sa_handler = [](int) {
            const int saved = errno;
            [[maybe_unused]] const auto written = write(s_fds[1], "x", 1);
            errno = saved;
        };
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i)
            sigaction(Signals[i], &action, &m_previous[i]);
    }
    ~SignalPipe()
    {
        for (int i = 0; i < 3; ++i)
            sigaction(Signals[i], &m_previous[i], nullptr);
        close(s_fds[0]);
        close(s_fds[1]);
    }
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    int ReadEnd() const { return s_fds[0]; }

private:
    static constexpr int Signals[3] = {SIGTERM, SIGINT, SIGHUP};
    static inline int s_fds[2] = {-1, -1};
    struct sigaction m_previous[3] {};
};

// A normal resizable window, or one over the whole screen without a pointer.
class OwnWindow {
public:
    OwnWindow(Display* display, bool fullscreen)
        : m_display(display)
    {
        const int screen = DefaultScreen(display);
        const unsigned width = fullscreen ? static_cast<unsigned>(DisplayWidth(display, screen)) : 800;
        const unsigned height = fullscreen ? static_cast<unsigned>(DisplayHeight(display, screen)) : 600;
        m_window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                       BlackPixel(display, screen), WhitePixel(display, screen));
        XStoreName(display, m_window, "Kritz");
        Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, m_window, &deleteWindow, 1);
        if (fullscreen) {
            Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
            XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(&state), 1);
            HidePointer();
        }
    }
    ~OwnWindow() { XDestroyWindow(m_display, m_window); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

    Window Get() const { return m_window; }

private:
    void HidePointer()
    {
        const char none = 0;
        const Pixmap empty = XCreateBitmapFromData(m_display, m_window, &none, 1, 1);
        XColor black{};
        const Cursor cursor = XCreatePixmapCursor(m_display, empty, empty, &black, &black, 0, 0);
        XDefineCursor(m_display, m_window, cursor);
        // The window keeps what it uses.
        XFreeCursor(m_display, cursor);
        XFreePixmap(m_display, empty);
    }

    Display* m_display;
    Window m_window;
};

// -root draws where the screen saver's daemon says, else on the root window.
Window RootTarget(Display* display)
{
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named) {
        if (const auto id = ParseWindowId(named))
            return *id;
        std::cerr << "kritz: XSCREENSAVER_WINDOW is no window id: '" << named << "'; drawing on the root window\n";
    }
    return DefaultRootWindow(display);
}

// The installed sample beside the program, wherever the two were installed.
std::string DefaultDrawing()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = (program.parent_path() / KRITZ_DRAWING_FROM_HACK).lexically_normal();
        if (std::filesystem::exists(beside, error))
            return beside.string();
    }
    return KRITZ_DEFAULT_DRAWING;
}

int Run(Display* display, const SaverOptions& options)
{
    const SignalPipe signals;
    std::optional<OwnWindow> own;
    Window window = options.windowId;
    if (options.target == Target::Root)
        window = RootTarget(display);
    else if (options.target == Target::OwnWindow)
        window = own.emplace(display, options.fullscreen).Get();

    MonotonicClock clock;
    Saver saver(display, window, own.has_value(), options, DefaultDrawing(), clock);
    if (own)
        XMapRaised(display, window);

    pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0}, {signals.ReadEnd(), POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            saver.Handle(event);
        }
        const std::int64_t wait = saver.Step();
        if (saver.Ended())
            return *saver.Ended();
        XFlush(display);
        // Steps may have read events along with replies.
        if (XEventsQueued(display, QueuedAlready) > 0)
            continue;
        const int timeout = wait == ReplayEngine::Idle ? -1 : static_cast<int>(std::min<std::int64_t>(wait, INT_MAX));
        if (poll(waits, 2, timeout) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("cannot wait: ") + std::strerror(errno));
        if (waits[1].revents)
            return 0;
    }
}

}
}

int main(int argc, char** argv)
{
    using namespace kritz::xsaver;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string why;
    const auto options = ParseOptions(args, why);
    if (!options) {
        std::cerr << "kritz: " << why << "\n" << Usage;
        return 2;
    }
    if (options->help) {
        std::cout << Usage;
        return 0;
    }
    if (options->listEditing != ListEditing::NoEdit) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            std::cerr << "kritz: HOME is not set: where is ~/.xscreensaver?\n";
            return 1;
        }
        // The daemon and its settings run as the user, never as root.
        if (geteuid() == 0)
            std::cerr << "kritz: as root, this edits root's own list in " << home
                      << "; to add kritz for a user, run it as that user\n";
        return EditScreenSaverList(options->listEditing == ListEditing::Add,
                                   std::filesystem::path(home) / ".xscreensaver", AppDefaultsFiles(), std::cout,
                                   std::cerr);
    }
    try {
        const DisplayPtr display(XOpenDisplay(options->display.empty() ? nullptr : options->display.c_str()));
        if (!display) {
            std::cerr << "kritz: cannot open the display '" << XDisplayName(options->display.c_str()) << "'\n";
            return 1;
        }
        InstallErrorHandlers();
        return Run(display.get(), *options);
    } catch (const std::bad_alloc&) {
        std::fputs("kritz: out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "kritz: " << e.what() << '\n';
        return 1;
    }
}
