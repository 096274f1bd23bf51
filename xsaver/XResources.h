// The X resources of the screen saver, each owned by a move-only type, and
// what the server reported about failed requests.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <vector>

namespace kritz::xsaver {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Xlib reports failed requests to one handler for the whole program, and a
// lost connection to another that must not return: the first keeps what it
// saw for the saver to look at, the second ends the program with a short
// message and status 0, as the end of its display ends a screen saver.
void InstallErrorHandlers();
// True once a request on `window` failed because it no longer exists.
bool WindowGone(XID window);
// Whether any other request failed since the last call.
bool TakeFailedRequest();

class Gc {
public:
    Gc(Display* display, Drawable drawable);
    ~Gc();
    Gc(Gc&& other) noexcept;
    Gc& operator=(Gc&&) = delete;
    GC Get() const { return m_gc; }

private:
    Display* m_display;
    GC m_gc;
};

// An image of the window's visual, `width` x `rows` pixels, through which
// the canvas goes to the window a band of rows at a time: in memory the
// server shares when it offers that, else sent in the requests.
class BandImage {
public:
    BandImage(Display* display, Visual* visual, int depth, int width, int rows);
    ~BandImage();
    BandImage(const BandImage&) = delete;
    BandImage& operator=(const BandImage&) = delete;

    int BitsPerPixel() const { return m_image->bits_per_pixel; }
    bool ServerByteOrderIsLsb() const { return m_image->byte_order == LSBFirst; }
    bool Shared() const { return m_shared; }
    int Width() const { return m_image->width; }
    int Rows() const { return m_image->height; }
    int BytesPerLine() const { return m_image->bytes_per_line; }
    // Where the rows are written; the server may still read the last band
    // until Writable has returned.
    char* Data() { return m_image->data; }

    // Waits until the server has read the last band put.
    void Writable();
    // Puts the image's top-left width x height pixels at (x, y).
    void Put(Drawable drawable, GC gc, int x, int y, int width, int height);
    // Takes the server's word that a put is done; false for other events.
    bool Completed(const XEvent& event);

private:
    struct ImageDestroyer {
        void operator()(XImage* image) const;
    };

    bool AttachShared(Visual* visual, int depth, int width, int rows);

    Display* m_display;
    std::unique_ptr<XImage, ImageDestroyer> m_image;
    XShmSegmentInfo m_segment{};
    bool m_shared = false;
    bool m_putPending = false;
    unsigned long m_lastPut = 0;  // the request's serial
    int m_completionEvent = -1;
    std::vector<char> m_memory;  // the rows, when not shared
};

}
