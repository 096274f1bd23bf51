// Move-only owners for Win32 handles: windows, device contexts, GDI objects
// and the objects selected into a device context.
#pragma once

#include <windows.h>

#include <utility>

namespace kritz::win {

// Owns a handle and releases it with `Traits::Close` exactly once.
template <typename Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Handle{}; }
    Handle Release() { return std::exchange(m_handle, Handle{}); }
    void Reset(Handle handle = Handle{})
    {
        if (Handle old = std::exchange(m_handle, handle))
            Traits::Close(old);
    }

private:
    Handle m_handle{};
};

struct WindowTraits {
    using Handle = HWND;
    static void Close(HWND h) { DestroyWindow(h); }
};
using UniqueWindow = UniqueHandle<WindowTraits>;

template <typename T>
struct GdiObjectTraits {
    using Handle = T;
    static void Close(T h) { DeleteObject(h); }
};
template <typename T>
using GdiObject = UniqueHandle<GdiObjectTraits<T>>;
using UniquePen = GdiObject<HPEN>;
using UniqueBrush = GdiObject<HBRUSH>;
using UniqueBitmap = GdiObject<HBITMAP>;
using UniqueFont = GdiObject<HFONT>;

struct IconTraits {
    using Handle = HICON;
    static void Close(HICON h) { DestroyIcon(h); }
};
using UniqueIcon = UniqueHandle<IconTraits>;

struct MemoryDCTraits {
    using Handle = HDC;
    static void Close(HDC h) { DeleteDC(h); }
};
using MemoryDC = UniqueHandle<MemoryDCTraits>;

// The device context of a window, from GetDC, released to its window.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    WindowDC(WindowDC&& other) noexcept
        : m_window(other.m_window)
        , m_dc(std::exchange(other.m_dc, nullptr))
    {
    }
    WindowDC& operator=(WindowDC&&) = delete;
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A top-down DIB section of width x height 32-bit pixels, 0x00RRGGBB, whose
// memory `bits` gets: for pixels that are read and written directly. Empty
// when the system has no room for it.
inline UniqueBitmap CreateTopDownDib(HDC dc, int width, int height, void*& bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bits = nullptr;
    return UniqueBitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
}

// Selects a GDI object into a device context for one scope and puts the
// previous one back at its end.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectedObject()
    {
        if (m_dc)
            SelectObject(m_dc, m_previous);
    }
    SelectedObject(SelectedObject&& other) noexcept
        : m_dc(std::exchange(other.m_dc, nullptr))
        , m_previous(other.m_previous)
    {
    }
    SelectedObject& operator=(SelectedObject&&) = delete;
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

}
