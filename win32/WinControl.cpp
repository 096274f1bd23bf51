/*
 * Creates and runs the window behind each control. The constructor prepares the common control
 * classes, and a derived control then calls CreateWnd, which makes the child window, tags it with
 * a property holding the object and subclasses it. Every message then passes through SubclassProc
 * and Dispatch, then the derived WndProc, and finally the window class's own procedure. The cached
 * m_bounds are written by SetBounds and read back from the window on WM_SIZE and WM_MOVE. Either
 * WM_NCDESTROY or the destructor detaches the window, whichever comes first.
 */
#include "WinControl.h"

#include "Application.h"
#include "Exceptions.h"
#include "Form.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cctype>

namespace kritz::win {

namespace {

// The window property holding the TWinControl pointer. FromHandle reads it, and both the
// destructor and WM_NCDESTROY remove it.
constexpr const char* ControlProperty = "Kritz.Control";
// The same id is passed to SetWindowSubclass and to each RemoveWindowSubclass, so all of them name
// one subclass.
constexpr UINT_PTR SubclassId = 1;

void InitCommonControls()
{
    // A function-local static runs the lambda once, on the first control's construction; the bool
    // is kept only to force that single run.
    static const bool done = [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)done;
}

}

TWinControl::TWinControl(TControlParent& parent, const TBounds& bounds)
    : m_parent(parent)
    , m_bounds(bounds)
{
    // Runs before any derived control can call CreateWnd, so the common control window classes are
    // registered first.
    InitCommonControls();
}

TWinControl::~TWinControl()
{
    // Runs whether or not CreateWnd ever reached InsertControl.
    m_parent.RemoveControl(*this);
    // m_window is empty once WM_NCDESTROY has released it, so the subclass and property are
    // removed here only while the window still exists.
    if (m_window) {
        RemoveWindowSubclass(m_window.Get(), SubclassProc, SubclassId);
        RemovePropA(m_window.Get(), ControlProperty);
    }
}

void TWinControl::CreateWnd(const char* className, DWORD style, DWORD exStyle, const std::string& text)
{
    // WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS are added to the derived control's style. The
    // window takes the stored bounds and the parent's handle, which for a nested control is the
    // outer control's own window.
    const HWND window = CreateWindowExA(exStyle, className, text.c_str(), style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                        m_bounds.left, m_bounds.top, m_bounds.width, m_bounds.height,
                                        m_parent.ParentHandle(), nullptr, GetModuleHandleA(nullptr), nullptr);
    // On failure nothing has been attached yet: no property, no subclass and no entry in the
    // parent.
    if (!window)
        throw EOSError("Error creating window: " + SystemErrorText(GetLastError()));
    m_window.Reset(window);
    // The property and the subclass reference data both carry this pointer. FromHandle uses the
    // property and SubclassProc uses the reference data.
    SetPropA(window, ControlProperty, this);
    SetWindowSubclass(window, SubclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
    // The font comes from the parent chain; FALSE asks for no redraw now.
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // A control made later lies above the ones before it.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The control is registered with its parent last, after the window is fully set up.
    m_parent.InsertControl(*this);
}

TWinControl* TWinControl::FromHandle(HWND window)
{
    // GetPropA gives null for a window without the property, so a window not made by CreateWnd
    // also yields nullptr.
    return window ? static_cast<TWinControl*>(GetPropA(window, ControlProperty)) : nullptr;
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
{
    // self is the pointer CreateWnd stored with SetWindowSubclass; Dispatch runs inside Guarded.
    auto* control = reinterpret_cast<TWinControl*>(self);
    return Guarded([&] { return control->Dispatch(message, wParam, lParam); });
}

LRESULT TWinControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Notifications passed down by the parent go to ReflectToControl first. When it reports them
    // handled, its result is returned and no other step sees the message.
    if (LRESULT reflected = 0; ReflectToControl(message, wParam, lParam, reflected))
        return reflected;
    switch (message) {
    case WM_NCDESTROY: {
        // This is the last message a window gets. The handle is released from m_window without
        // being destroyed, so the destructor later finds it empty. The subclass and property are
        // removed before the next procedure finishes the window.
        const HWND window = m_window.Release();
        RemoveWindowSubclass(window, SubclassProc, SubclassId);
        RemovePropA(window, ControlProperty);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(ShiftFromMouse(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        break;
    case WM_SIZE: {
        // The derived handler and the class see WM_SIZE first. Only then are the new bounds read
        // and the children realigned, so Realign works with the size already applied.
        const LRESULT result = WndProc(message, wParam, lParam);
        ReadBounds();
        Realign();
        if (OnResize)
            OnResize();
        return result;
    }
    case WM_MOVE:
        ReadBounds();
        break;
    default:
        break;
    }
    // Cases that break also reach the derived WndProc, so OnMouseMove and the WM_MOVE bounds
    // update only observe the message.
    return WndProc(message, wParam, lParam);
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefaultHandler(message, wParam, lParam);
}

LRESULT TWinControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefSubclassProc passes the message to the next procedure in the subclass chain, which ends
    // with the window class's own.
    return DefSubclassProc(m_window.Get(), message, wParam, lParam);
}

void TWinControl::ReadBounds()
{
    RECT r;
    if (!m_window || !GetWindowRect(m_window.Get(), &r))
        return;
    // GetWindowRect gives screen coordinates, and both corners are mapped to the parent's client
    // area. For example, a window at screen (300,200) inside a parent whose client origin is at
    // (280,150) reads as left 20, top 50.
    MapWindowPoints(HWND_DESKTOP, GetParent(m_window.Get()), reinterpret_cast<POINT*>(&r), 2);
    m_bounds = {r.left, r.top, Width(r), Height(r)};
}

void TWinControl::SetBounds(const TBounds& bounds)
{
    // The bounds are stored even without a window, so bounds set before CreateWnd are the ones it
    // creates the window with.
    m_bounds = bounds;
    if (m_window)
        SetWindowPos(m_window.Get(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::SetWidth(int width) { SetBounds({m_bounds.left, m_bounds.top, width, m_bounds.height}); }

int TWinControl::ClientWidth() const
{
    RECT r{};
    GetClientRect(Handle(), &r);
    // A client rectangle starts at 0,0, so right is the width.
    return r.right;
}

void TWinControl::SetAlign(TAlign align)
{
    m_align = align;
    // The parent does the arranging, repositioning its aligned children together.
    m_parent.Realign();
}

std::string TWinControl::Text() const
{
    // The buffer is one past the reported length to make room for the terminator GetWindowTextA
    // writes. It is then cut to the count actually copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(Handle())) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TWinControl::SetText(const std::string& text) { SetWindowTextA(Handle(), text.c_str()); }

void TWinControl::SetTabOrder(int index) { m_parent.MoveInTabOrder(*this, index); }

bool TWinControl::CanFocus() const { return IsWindowVisible(Handle()) && IsWindowEnabled(Handle()); }

void TWinControl::SetFocus(bool selectAll)
{
    ::SetFocus(Handle());
    if (selectAll)
        SelectAll();
}

void TWinControl::SetHint(const std::string& hint) { ParentForm().AddHint(Handle(), hint); }

char TWinControl::AccessKey() const
{
    const std::string caption = Text();
    // The loop stops one short of the end, so a trailing & has no letter and is ignored. For
    // example, "Save && E&xit" skips the && pair and returns 'X'.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] != '&')
            return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        ++i;  // "&&" is a plain ampersand
    }
    return 0;
}

int TWinControl::TextHeight(HFONT font)
{
    WindowDC screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(screen.Get(), &metrics);
    return metrics.tmHeight;
}

}
