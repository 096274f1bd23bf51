/*
 * Holds the process-wide error state and the X resources the saver draws through. The error
 * handlers set two file-level flags, which the saver reads through WindowGone and
 * TakeFailedRequest. Gc owns one GC. BandImage holds an XImage whose rows are in a System V shared
 * segment the server attaches, or in a vector when that fails. For shared images, Put marks a put
 * pending, and either Completed on the matching event or Writable's XSync clears it before the
 * rows are written again.
 */
#include "XResources.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace kritz::xsaver {

namespace {

// Only the last gone resource id is kept.
XID s_goneWindow = 0;
bool s_failedRequest = false;

int OnError(Display* display, XErrorEvent* error)
{
    // A missing window or drawable is recorded as gone, not printed and not counted as a failed
    // request.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        s_goneWindow = error->resourceid;
        return 0;
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "kritz: the X server refused a request (%d.%d): %s\n", error->request_code,
                 error->minor_code, text);
    s_failedRequest = true;
    return 0;
}

int OnConnectionLost(Display*)
{
    // Only async-signal-safe calls: Xlib is in no state for more.
    static const char message[] = "kritz: lost the connection to the X server\n";
    // The result of write is ignored, and _exit skips every destructor and atexit handler.
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(0);
}

}

void InstallErrorHandlers()
{
    XSetErrorHandler(OnError);
    XSetIOErrorHandler(OnConnectionLost);
}

// Window 0 never counts, since s_goneWindow starts at 0.
bool WindowGone(XID window) { return window != 0 && s_goneWindow == window; }

// Reads the flag and clears it.
bool TakeFailedRequest() { return std::exchange(s_failedRequest, false); }

Gc::Gc(Display* display, Drawable drawable)
    : m_display(display)
    , m_gc(XCreateGC(display, drawable, 0, nullptr))
{
}

Gc::~Gc()
{
    // A moved-from Gc holds null and frees nothing.
    if (m_gc)
        XFreeGC(m_display, m_gc);
}

Gc::Gc(Gc&& other) noexcept
    : m_display(other.m_display)
    , m_gc(std::exchange(other.m_gc, nullptr))
{
}

void BandImage::ImageDestroyer::operator()(XImage* image) const
{
    // The rows belong to the segment or to m_memory, never to Xlib.
    image->data = nullptr;
    // With data null, XDestroyImage frees only the image structure.
    XDestroyImage(image);
}

BandImage::BandImage(Display* display, Visual* visual, int depth, int width, int rows)
    : m_display(display)
{
    if (XShmQueryExtension(display) && AttachShared(visual, depth, width, rows)) {
        m_shared = true;
        // The completion event's type is the extension's event base plus ShmCompletion; Completed
        // compares events with it.
        m_completionEvent = XShmGetEventBase(display) + ShmCompletion;
        return;
    }
    m_image.reset(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, 0));
    if (!m_image)
        throw std::runtime_error("cannot make an image of the window's visual");
    m_memory.resize(static_cast<std::size_t>(m_image->bytes_per_line) * static_cast<std::size_t>(rows));
    m_image->data = m_memory.data();
}

bool BandImage::AttachShared(Visual* visual, int depth, int width, int rows)
{
    std::unique_ptr<XImage, ImageDestroyer> image(XShmCreateImage(m_display, visual, static_cast<unsigned>(depth),
                                                                  ZPixmap, nullptr, &m_segment,
                                                                  static_cast<unsigned>(width),
                                                                  static_cast<unsigned>(rows)));
    // On every return of false, the unique_ptr destroys the image.
    if (!image)
        return false;
    const auto bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(rows);
    // Example: 1920 pixels at 4 bytes and 546 rows give 7680 × 546 = 4,193,280 bytes.
    m_segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_segment.shmid < 0)
        return false;
    m_segment.shmaddr = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    // shmat reports failure as (char*)-1.
    bool attached = m_segment.shmaddr != reinterpret_cast<char*>(-1);
    if (attached) {
        m_segment.readOnly = False;
        // A server on another machine, or in another IPC namespace, refuses
        // the segment; the refusal comes back as an error.
        XShmAttach(m_display, &m_segment);
        XSync(m_display, False);
        // XSync waits for the server's answer, so a refusal has reached OnError and set the flag
        // before it is read.
        attached = !TakeFailedRequest();
    }
    // Marked for removal now, so that it goes when both sides let it go,
    // however the program ends.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        // Mapped here but refused by the server: unmapped again.
        if (m_segment.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_segment.shmaddr);
        return false;
    }
    image->data = m_segment.shmaddr;
    m_image = std::move(image);
    return true;
}

BandImage::~BandImage()
{
    if (!m_shared)
        return;
    // The server detaches first, the image is destroyed next, and the memory is unmapped last. A
    // non-shared image and its vector free themselves.
    XShmDetach(m_display, &m_segment);
    m_image.reset();
    shmdt(m_segment.shmaddr);
}

void BandImage::Writable()
{
    // Only shared puts set the flag; XPutImage carries the pixels in the request, so its rows can
    // be rewritten at once.
    if (!m_putPending)
        return;
    // XSync returns after the server has handled every request so far, the put included.
    XSync(m_display, False);
    m_putPending = false;
}

void BandImage::Put(Drawable drawable, GC gc, int x, int y, int width, int height)
{
    const auto w = static_cast<unsigned>(width);
    const auto h = static_cast<unsigned>(height);
    if (!m_shared) {
        XPutImage(m_display, drawable, gc, m_image.get(), 0, 0, x, y, w, h);
        return;
    }
    // The serial of the put request, taken before it is sent; True asks the server for a
    // completion event.
    m_lastPut = NextRequest(m_display);
    XShmPutImage(m_display, drawable, gc, m_image.get(), 0, 0, x, y, w, h, True);
    m_putPending = true;
}

bool BandImage::Completed(const XEvent& event)
{
    if (event.type != m_completionEvent)
        return false;
    // The word on an earlier put says nothing of the last.
    if (event.xany.serial >= m_lastPut)
        m_putPending = false;
    return true;
}

}
