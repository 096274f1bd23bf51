/*
 * Creates panels in a window class registered once and painted whole by the panel, and group boxes
 * as system BUTTON frames whose face the box fills. Both shrink the area their children are
 * aligned in: a panel by one pixel for its bevel, a group box by its caption height and a
 * two-pixel margin.
 */
#include "Panels.h"

#include "Exceptions.h"
#include "Form.h"

namespace kritz::win {

namespace {

void RegisterPanelClass()
{
    // The lambda runs only for the first panel; if registration failed, that result is kept and
    // every later panel throws as well.
    static const bool done = [] {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "TPanel";
        return RegisterClassA(&wc) != 0;
    }();
    if (!done)
        throw EOSError("Error creating window class: " + SystemErrorText(GetLastError()));
}

}

TPanel::TPanel(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TWinControl(parent, bounds)
{
    RegisterPanelClass();
    CreateWnd("TPanel", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption);
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    m_bevelInner = bevel;
    // With a bevel, AlignArea shrinks by one pixel, so the children are laid out again before the
    // repaint.
    Realign();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TPanel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    InvalidateRect(Handle(), nullptr, TRUE);
}

RECT TPanel::AlignArea()
{
    RECT area = TWinControl::AlignArea();
    if (m_bevelInner != TBevelCut::bvNone)
        InflateRect(&area, -1, -1);
    return area;
}

LRESULT TPanel::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(Handle(), &ps);
        Paint(dc);
        EndPaint(Handle(), &ps);
        return 0;
    }
    case WM_SETTEXT: {
        const LRESULT result = DefaultHandler(message, wParam, lParam);
        // The caption is drawn by Paint, not by the default handler, so the window is repainted
        // once the new text is stored.
        InvalidateRect(Handle(), nullptr, TRUE);
        return result;
    }
    default:
        return DefaultHandler(message, wParam, lParam);
    }
}

void TPanel::Paint(HDC dc)
{
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, FaceBrush());
    if (m_bevelInner != TBevelCut::bvNone) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        // The rectangle moves inside the one-pixel bevel so that the caption is laid out within
        // it.
        InflateRect(&r, -1, -1);
    }
    const std::string caption = Text();
    if (caption.empty())
        return;
    SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(ParentForm().Layout().font.color));
    // Any alignment other than left or right, taCenter included, centres the caption.
    const UINT alignment = m_alignment == TAlignment::taLeftJustify    ? DT_LEFT
                           : m_alignment == TAlignment::taRightJustify ? DT_RIGHT
                                                                       : DT_CENTER;
    DrawTextA(dc, caption.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | alignment);
}

TGroupBox::TGroupBox(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TWinControl(parent, bounds)
{
    CreateWnd("BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption);
}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame is drawn by the system, the face under it by the box.
    if (message != WM_ERASEBKGND)
        return DefaultHandler(message, wParam, lParam);
    RECT r{};
    GetClientRect(Handle(), &r);
    FillRect(reinterpret_cast<HDC>(wParam), &r, Parent().FaceBrush());
    return 1;
}

RECT TGroupBox::AlignArea()
{
    RECT area = TWinControl::AlignArea();
    // If the base area is 0,0,100,80 and the caption font is 13 pixels high, the result is
    // 2,15,98,78.
    area.top += TextHeight(Font());
    InflateRect(&area, -2, -2);
    return area;
}

HBRUSH TGroupBox::CtlColor(HDC dc)
{
    // The caption's background takes the parent's face colour, which matches the fill drawn in
    // WM_ERASEBKGND.
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

}
