/*
 * Builds and runs top-level or embedded windows from a FormLayout. The constructor turns the
 * client size into an outer size and makes the brush and font. The window is created only when
 * Handle first needs it, through CreateParams and CreateHandle. StaticWndProc ties each window
 * back to its TForm through GWLP_USERDATA and routes messages to Dispatch, which handles painting,
 * keys, mouse, focus and sizing before WndProc. Queued keys also pass PreProcessMessage, where
 * TDialogKeys takes dialog and access keys, and ShowModal pumps messages until Close or the
 * window's destruction sets m_modalResult.
 */
#include "Form.h"

#include "Application.h"
#include "Exceptions.h"
#include "Timer.h"

#include <windowsx.h>

namespace kritz::win {

namespace {

// A form inside another window looks this often whether that window, which
// may belong to another process, still exists.
constexpr UINT ParentWatchMilliseconds = 100;

struct FrameStyle {
    DWORD style;
    DWORD exStyle;
};

FrameStyle FrameFor(const FormLayout& layout)
{
    // Without the system menu no minimize or maximize box is given, whatever borderIcons says.
    const bool sysMenu = layout.borderIcons & biSystemMenu;
    DWORD caption = WS_CAPTION | (sysMenu ? WS_SYSMENU : 0);
    DWORD boxes = sysMenu ? ((layout.borderIcons & biMinimize ? WS_MINIMIZEBOX : 0)
                             | (layout.borderIcons & biMaximize ? WS_MAXIMIZEBOX : 0))
                          : 0;
    switch (layout.borderStyle) {
    case TBorderStyle::bsNone:
        return {WS_POPUP, 0};
    case TBorderStyle::bsSingle:
        return {caption | WS_BORDER | boxes, 0};
    case TBorderStyle::bsSizeable:
        return {caption | WS_THICKFRAME | boxes, 0};
    case TBorderStyle::bsToolWindow:
        // Tool windows never get minimize or maximize boxes.
        return {caption, WS_EX_TOOLWINDOW};
    case TBorderStyle::bsSizeToolWin:
        return {caption | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    }
    // Reached only for a border style outside the cases above; it falls back to a bare popup.
    return {WS_POPUP, 0};
}

void RegisterFormClass(const TCreateParams& params, WNDPROC procedure)
{
    WNDCLASSEXA wc{};
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // A class is registered once per name in the module; later forms with the same name reuse that
    // registration, including its style.
    if (GetClassInfoExA(instance, params.className.c_str(), &wc))
        return;
    wc.cbSize = sizeof wc;
    wc.style = params.classStyle;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The icon is resource 1 of the executable.
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    wc.lpszClassName = params.className.c_str();
    if (!RegisterClassExA(&wc))
        throw EOSError("Error creating window class: " + SystemErrorText(GetLastError()));
}

}

unsigned ShiftFromKeys()
{
    unsigned shift = 0;
    // GetKeyState is negative while the key is held.
    if (GetKeyState(VK_SHIFT) < 0)
        shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0)
        shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

unsigned ShiftFromMouse(WPARAM keys)
{
    unsigned shift = 0;
    if (keys & MK_SHIFT)
        shift |= ssShift;
    if (keys & MK_CONTROL)
        shift |= ssCtrl;
    if (keys & MK_LBUTTON)
        shift |= ssLeft;
    if (keys & MK_RBUTTON)
        shift |= ssRight;
    if (keys & MK_MBUTTON)
        shift |= ssMiddle;
    // Mouse messages carry no Alt flag, so it is read from the keyboard state.
    if (GetKeyState(VK_MENU) < 0)
        shift |= ssAlt;
    return shift;
}

COLORREF ColorToRGB(unsigned long color)
{
    // A value with all clSystemColor bits set names a system colour by its low byte; any other
    // value is already an RGB colour.
    return (color & clSystemColor) == clSystemColor ? GetSysColor(static_cast<int>(color & 0xFF))
                                                     : static_cast<COLORREF>(color);
}

TForm::TForm(TApplication* owner, FormLayout layout)
    : m_owner(owner)
    , m_layout(std::move(layout))
{
    const FrameStyle frame = FrameFor(m_layout);
    // The layout gives the client size; AdjustWindowRectEx grows it by the frame so that m_width
    // and m_height hold the outer size CreateWindowExA expects.
    RECT outer{0, 0, m_layout.clientWidth, m_layout.clientHeight};
    AdjustWindowRectEx(&outer, frame.style, FALSE, frame.exStyle);
    m_left = m_layout.left;
    m_top = m_layout.top;
    m_width = outer.right - outer.left;
    m_height = outer.bottom - outer.top;
    m_background.Reset(CreateSolidBrush(ColorToRGB(m_layout.color)));
    m_font.Reset(CreateFontA(m_layout.font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             m_layout.font.name.c_str()));
}

TForm::TForm(Parented parented, FormLayout layout)
    : TForm(nullptr, std::move(layout))
{
    // Set after the delegating constructor; CreateParams gives the foreign parent precedence over
    // any owner.
    m_parentWindow = parented.parent;
}

TForm::~TForm()
{
    // Clearing the back pointer sends messages that arrive after this object is gone to
    // DefWindowProcA.
    if (m_window)
        SetWindowLongPtrA(m_window.Get(), GWLP_USERDATA, 0);
}

HWND TForm::Handle()
{
    // The window is created on first use, so any call of Handle can throw EOSError.
    if (!m_window)
        CreateHandle();
    return m_window.Get();
}

void TForm::CreateParams(TCreateParams& params)
{
    const FrameStyle frame = FrameFor(m_layout);
    params.caption = m_layout.caption;
    // The clipping styles keep the form from painting over its children and siblings.
    params.style = frame.style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    params.exStyle = frame.exStyle | WS_EX_CONTROLPARENT | (m_layout.taskbarButton ? WS_EX_APPWINDOW : 0);
    params.x = m_left;
    params.y = m_top;
    params.width = m_width;
    params.height = m_height;
    params.classStyle = CS_DBLCLKS;
    params.className = m_layout.windowClass;
    if (m_parentWindow) {
        params.wndParent = m_parentWindow;
        // An embedded form trades WS_POPUP for WS_CHILD of the foreign window.
        params.style = (params.style & ~WS_POPUP) | WS_CHILD;
    } else if (m_owner) {
        params.wndParent = m_owner->Handle();
    }
}

void TForm::CreateHandle()
{
    TCreateParams params;
    CreateParams(params);
    // Every form class uses StaticWndProc, which FromWindow uses to tell form windows from others.
    RegisterFormClass(params, StaticWndProc);
    const HWND window = CreateWindowExA(params.exStyle, params.className.c_str(), params.caption.c_str(), params.style,
                                        params.x, params.y, params.width, params.height, params.wndParent, nullptr,
                                        GetModuleHandleA(nullptr), this);
    if (!window)
        throw EOSError("Error creating window: " + SystemErrorText(GetLastError()));
    // Picks up the rectangle the system actually gave the window.
    ReadBounds();
}

LRESULT CALLBACK TForm::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is where CreateWindowExA hands over `this`; messages before it, and after the
    // pointer is cleared, have no form and go to DefWindowProcA.
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        // m_window is set here, during CreateWindowExA, so Dispatch can use it before CreateHandle
        // returns.
        created->m_window.Reset(window);
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcA(window, message, wParam, lParam);
    return Guarded([&] { return form->Dispatch(message, wParam, lParam); });
}

TForm* TForm::FromWindow(HWND window)
{
    const HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    // The back pointer is trusted only when the root window's class uses StaticWndProc; any other
    // window gives nullptr.
    if (!root || reinterpret_cast<WNDPROC>(GetClassLongPtrA(root, GCLP_WNDPROC)) != StaticWndProc)
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

LRESULT TForm::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message that ReflectToControl takes is answered with its result and skips all handling
    // below.
    if (LRESULT reflected = 0; ReflectToControl(message, wParam, lParam, reflected))
        return reflected;
    switch (message) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        // A nonzero result tells the system the background is erased.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(m_window.Get(), &ps);
        Paint(dc, ps.rcPaint);
        EndPaint(m_window.Get(), &ps);
        return 0;
    }
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DESTROY:
        OnWindowDestroyed();
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            m_dialogKeys.SaveFocus(m_window.Get());
            Deactivate();
        } else {
            Activate();
        }
        // Falling through to DefWindowProcA keeps the default activation, which sets the focus and
        // so leads to WM_SETFOCUS and RestoreFocus.
        break;
    case WM_SETFOCUS:
        m_dialogKeys.RestoreFocus(m_window.Get());
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(wParam);
        KeyDown(key, ShiftFromKeys());
        // A KeyDown handler that sets the key to 0 swallows the message.
        if (key == 0)
            return 0;
        break;
    }
    case WM_CHAR: {
        // WM_CHAR is always answered here after KeyPress and never reaches WndProc.
        char key = static_cast<char>(wParam);
        KeyPress(key);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        // Relies on the message order left < right < middle: WM_RBUTTONDOWN is above
        // WM_LBUTTONDBLCLK and at most WM_RBUTTONDBLCLK, so it maps to mbRight.
        const TMouseButton button = message <= WM_LBUTTONDBLCLK   ? TMouseButton::mbLeft
                                    : message <= WM_RBUTTONDBLCLK ? TMouseButton::mbRight
                                                                  : TMouseButton::mbMiddle;
        const bool twice = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
        MouseDown(button, ShiftFromMouse(wParam) | (twice ? unsigned{ssDouble} : 0u), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    }
    case WM_MOUSEMOVE:
        MouseMove(ShiftFromMouse(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_SETCURSOR:
        // crNone hides the pointer only over the client area; frame and caption keep the default
        // cursor.
        if (m_cursor == crNone && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_MOVE:
        // The stored bounds follow moves made by the user or the system.
        ReadBounds();
        break;
    case WM_SIZE:
        ReadBounds();
        Realign();
        break;

    default:
        break;
    }
    // Everything that breaks out of the switch reaches WndProc, which derived classes may
    // override; the base passes it to DefWindowProcA.
    return WndProc(message, wParam, lParam);
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(m_window.Get(), message, wParam, lParam);
}

// A window of another process does not always take its children with it
// when it goes, nor tell them: the form looks for itself, from a timer of its
// own process.
void TForm::WatchParent()
{
    // A form has at most one watch timer; later calls of Show keep the running one.
    if (m_parentWatch)
        return;
    m_parentWatch = std::make_unique<TTimer>();
    m_parentWatch->SetInterval(ParentWatchMilliseconds);
    m_parentWatch->OnTimer = [this] {
        // The watch goes on only while both the foreign parent and the form's own window exist;
        // otherwise it stops itself.
        if (IsWindow(m_parentWindow) && m_window && IsWindow(m_window.Get()))
            return;
        m_parentWatch->SetEnabled(false);
        // A window that still exists is destroyed so WM_DESTROY runs OnWindowDestroyed; one
        // already gone gets the same cleanup directly.
        if (m_window && IsWindow(m_window.Get()))
            DestroyWindow(m_window.Get());
        else
            OnWindowDestroyed();
    };
    m_parentWatch->SetEnabled(true);
}

void TForm::OnWindowDestroyed()
{
    // The back pointer is cleared first, so later messages for this window, such as WM_NCDESTROY,
    // go to DefWindowProcA.
    SetWindowLongPtrA(m_window.Get(), GWLP_USERDATA, 0);
    m_window.Release();
    m_visible = false;
    // A window destroyed from outside (a parent that went away) ends the
    // form's showing as a close would.
    if (m_modal)
        m_modalResult = mrCancel;
    else if (IsMainForm())
        Application().Terminate();
}

void TForm::ReadBounds()
{
    RECT r;
    if (!m_window || !GetWindowRect(m_window.Get(), &r))
        return;
    // For a child window the screen rectangle is mapped into the parent's client coordinates, both
    // corners at once, so m_left and m_top match what SetBounds passes to SetWindowPos.
    if (const HWND parent = GetParent(m_window.Get()); parent && (GetWindowLongA(m_window.Get(), GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    m_left = r.left;
    m_top = r.top;
    m_width = r.right - r.left;
    m_height = r.bottom - r.top;
}

bool TForm::IsMainForm() const { return Application().MainForm() == this; }

void TForm::SetBounds(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // Before the window exists only the fields change; CreateParams uses them when it is made.
    if (m_window)
        SetWindowPos(m_window.Get(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Visible() const { return m_visible && m_window; }

void TForm::Show()
{
    // Handle comes first so the first Show creates the window.
    const HWND window = Handle();
    if (m_visible)
        return;
    m_visible = true;
    // Centring uses the work area and applies only to forms that are not embedded: a work area
    // from 0 to 1920 and a width of 800 give a left of 560.
    if (m_layout.position == TPosition::poScreenCenter && !m_parentWindow) {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        SetBounds(work.left + (work.right - work.left - m_width) / 2, work.top + (work.bottom - work.top - m_height) / 2,
                  m_width, m_height);
    }
    // SW_SHOWNA keeps an embedded form from taking activation from the foreign window.
    ShowWindow(window, m_parentWindow ? SW_SHOWNA : SW_SHOWNORMAL);
    if (m_parentWindow)
        WatchParent();
    DoShow();
    // UpdateWindow paints at once, after DoShow has run.
    UpdateWindow(window);
}

void TForm::SetCursor(TCursor cursor)
{
    m_cursor = cursor;
    POINT pointer;
    // The pointer is hidden at once only when it is over the form's own window; elsewhere
    // WM_SETCURSOR hides it when it enters the client area.
    if (cursor == crNone && m_window && GetCursorPos(&pointer) && WindowFromPoint(pointer) == m_window.Get())
        ::SetCursor(nullptr);
}

void TForm::Hide()
{
    m_visible = false;
    if (m_window)
        ShowWindow(m_window.Get(), SW_HIDE);
}

void TForm::Close()
{
    // By default the main form frees and others hide; OnClose may change the action, and caNone
    // cancels the close.
    TCloseAction action = IsMainForm() ? TCloseAction::caFree : TCloseAction::caHide;
    if (OnClose)
        OnClose(action);
    if (action == TCloseAction::caNone)
        return;
    // Any action other than caNone leads to the same step, chosen by how the form is shown: a
    // modal result, ending the application, or hiding.
    if (m_modal)
        m_modalResult = mrCancel;
    else if (IsMainForm())
        Application().Terminate();
    else
        Hide();
}

int TForm::ShowModal()
{
    m_modal = true;
    m_modalResult = mrNone;
    // EndModal's destructor runs on every exit from ShowModal, including an exception, clearing
    // m_modal and hiding the form.
    struct EndModal {
        TForm& form;
        ~EndModal()
        {
            form.m_modal = false;
            form.Hide();
        }
    } endModal{*this};

    Show();
    while (m_modalResult == mrNone) {
        // When HandleMessage returns false, the loop ends as a cancel.
        if (!Application().HandleMessage())
            m_modalResult = mrCancel;
    }
    return m_modalResult;
}

bool TForm::PreProcessMessage(MSG& message)
{
    // True when the message is for a child control rather than the form window itself.
    const bool toControl = message.hwnd != m_window.Get();
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // With keyPreview the form sees a control's keys first: 0 swallows the key, and any other
        // change is written back so the control and DialogKey see the new key.
        if (m_layout.keyPreview && toControl) {
            WORD key = static_cast<WORD>(message.wParam);
            KeyDown(key, ShiftFromKeys());
            if (key == 0)
                return true;
            message.wParam = key;
        }
        // Only WM_KEYDOWN goes to the dialog keys; true means the key was used there.
        return message.message == WM_KEYDOWN && m_dialogKeys.DialogKey(static_cast<WORD>(message.wParam));
    case WM_CHAR:
        if (m_layout.keyPreview && toControl) {
            char key = static_cast<char>(message.wParam);
            KeyPress(key);
            if (key == 0)
                return true;
            // The cast through unsigned char keeps characters above 127 from sign-extending into
            // wParam.
            message.wParam = static_cast<unsigned char>(key);
        }
        return false;
    case WM_SYSCHAR:
        // Alt with a character arrives as WM_SYSCHAR and goes to the access keys.
        return m_dialogKeys.AccessKey(static_cast<char>(message.wParam));
    default:
        return false;
    }
}

// Hook for derived forms, called by Show after ShowWindow and before the first paint.
void TForm::DoShow() {}

void TForm::Activate()
{
    if (OnActivate)
        OnActivate();
}

void TForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate();
}

void TForm::KeyDown(WORD& key, unsigned shift)
{
    if (OnKeyDown)
        OnKeyDown(key, shift);
}

void TForm::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(key);
}

// The base form ignores mouse presses and raises no event.
void TForm::MouseDown(TMouseButton, unsigned, int, int) {}

void TForm::MouseMove(unsigned shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(shift, x, y);
}

void TForm::EraseBackground(HDC dc)
{
    RECT client;
    GetClientRect(m_window.Get(), &client);
    // The whole client area is filled with the layout's colour, whatever part needs repainting.
    FillRect(dc, &client, m_background.Get());
}

void TForm::Paint(HDC, const RECT&) {}

}
