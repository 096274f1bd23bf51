/*
 * Implements panels, group boxes, edits, a masked edit, check boxes, buttons and a status bar on
 * top of TWinControl's CreateWnd, WndProc and DefaultHandler. Panels use their own window class
 * and paint themselves, and panels and group boxes narrow AlignArea so their children avoid the
 * bevel or caption. TMaskEdit takes over the edit's typing, deleting, clipboard and text-setting
 * messages so that its text always has exactly one character per mask position. Buttons report
 * clicks through Command and owner-drawn painting through DrawItem, both reflected by the parent.
 */
#include "Controls.h"

#include "Exceptions.h"
#include "Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>

namespace kritz::win {

namespace {

void RegisterPanelClass()
{
    // The lambda runs only on the first call. Its result is kept, so after a failed registration
    // every later call throws.
    static const bool done = [] {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "TPanel";
        // The class has no background brush. Panels paint their whole face in WM_PAINT.
        return RegisterClassA(&wc) != 0;
    }();
    if (!done)
        throw EOSError("Error creating window class: " + SystemErrorText(GetLastError()));
}

// Controls are subclassed with a Unicode window procedure: the texts of
// their messages are UTF-16.
std::string Narrow(const wchar_t* text)
{
    // A null or empty text gives an empty string without calling the conversion.
    if (!text || !*text)
        return {};
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The length includes the terminating zero, which pop_back then removes. Widen does the same
    // for the other direction.
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

std::wstring Widen(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

}

// ---- panels and group boxes

TPanel::TPanel(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TWinControl(parent, bounds)
{
    // Registers the panel class before the first panel window is created from it.
    RegisterPanelClass();
    CreateWnd("TPanel", WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, caption);
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    m_bevelInner = bevel;
    // The bevel changes AlignArea by one pixel on each side, so children are laid out again.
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
        // The default handler stores the text but does not repaint this class, and the caption is
        // drawn only by Paint.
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
    // The parent's face brush is the fill, and the sunken edge then takes one pixel from each side
    // before the caption is placed.
    FillRect(dc, &r, FaceBrush());
    if (m_bevelInner != TBevelCut::bvNone) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    const std::string caption = Text();
    // With no caption, only the face and bevel are drawn.
    if (caption.empty())
        return;
    SelectedObject font(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    // The caption colour comes from the parent form's layout font, not from the system.
    SetTextColor(dc, ColorToRGB(ParentForm().Layout().font.color));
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
    // The background under the system-drawn frame is filled with the parent's face, since the
    // group box has none of its own.
    FillRect(reinterpret_cast<HDC>(wParam), &r, Parent().FaceBrush());
    return 1;
}

RECT TGroupBox::AlignArea()
{
    RECT area = TWinControl::AlignArea();
    // Example: a 200 by 100 client area with 13-pixel text gives top 15, then 2 pixels in from
    // each side: 2,17 to 198,98.
    area.top += TextHeight(Font());
    InflateRect(&area, -2, -2);
    return area;
}

HBRUSH TGroupBox::CtlColor(HDC dc)
{
    // The caption's background matches the parent's face.
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

// ---- edits

TEdit::TEdit(TControlParent& parent, const TBounds& bounds, const std::string& text)
    : TWinControl(parent, bounds)
{
    // The design height is kept; AutoSize acts when the font's room changes.
    CreateWnd("EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, text);
    // An edit is a tab stop by default.
    SetTabStop(true);
}

void TEdit::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    AdjustHeight();
}

void TEdit::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    LONG_PTR exStyle = GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & ~LONG_PTR{WS_EX_CLIENTEDGE};
    if (style == TBorderStyle::bsSingle)
        exStyle |= WS_EX_CLIENTEDGE;
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, exStyle);
    // SWP_FRAMECHANGED makes the system recompute the frame after the edge style changed. Without
    // it the old border stays until the next resize.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    AdjustHeight();
}

void TEdit::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TEdit::SetMaxLength(int length) { SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(length), 0); }

// The height of one line of the font and room for a single border.
void TEdit::AdjustHeight()
{
    // Height is adjusted only for auto-size edits with a single border. Other edits keep their
    // height.
    if (!m_autoSize || m_borderStyle != TBorderStyle::bsSingle)
        return;
    const TBounds b = Bounds();
    // Example: 13-pixel text and a 1-pixel system border give a height of 13 + 8 = 21.
    SetBounds({b.left, b.top, b.width, TextHeight(Font()) + 8 * GetSystemMetrics(SM_CYBORDER)});
}

HBRUSH TEdit::CtlColor(HDC dc)
{
    // A null brush keeps the edit's system colours.
    if (!m_parentColor)
        return nullptr;
    SetTextColor(dc, ColorToRGB(ParentForm().Layout().font.color));
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

// The range 0 to -1 selects the whole text.
void TEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

TMaskEdit::TMaskEdit(TControlParent& parent, const TBounds& bounds, const std::string& editMask, const std::string& text)
    : TEdit(parent, bounds, {})
{
    // Only the part before the first ';' gives positions, and every character there must be '#'.
    // For example, "####;1;_" gives 4 positions with '_' as the blank.
    const std::string positions = editMask.substr(0, editMask.find(';'));
    if (positions.empty() || positions.find_first_not_of('#') != std::string::npos)
        throw std::invalid_argument("unsupported edit mask: " + editMask);
    m_positions = positions.size();
    // The blank is the character right after the last ';'. A mask with nothing after it keeps the
    // default blank.
    if (const auto blank = editMask.rfind(';'); blank != std::string::npos && blank + 1 < editMask.size())
        m_blank = editMask[blank + 1];
    SetMaxLength(static_cast<int>(m_positions));
    // The base edit is created empty, and the initial text is set only after positions and the
    // blank are known.
    SetText(text);
}

bool TMaskEdit::Accepts(char c) const
{
    // The blank is accepted too, so formatted text read back passes through unchanged.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == m_blank;
}

std::string TMaskEdit::Formatted(const std::string& text) const
{
    // Each position starts as a blank, and a rejected character also leaves a blank. With 4
    // positions and '_', "1a2" gives "1_2_", and text beyond the positions is dropped.
    std::string formatted(m_positions, m_blank);
    for (std::size_t i = 0; i < m_positions && i < text.size(); ++i) {
        if (Accepts(text[i]))
            formatted[i] = text[i];
    }
    return formatted;
}

void TMaskEdit::Display(const std::string& text, std::size_t caret)
{
    const std::wstring wide = Widen(text);
    // The default handler is called directly, skipping this class's WM_SETTEXT formatting, because
    // the text is already formatted. The text is UTF-16 because of the Unicode subclass.
    DefaultHandler(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    // An empty selection at caret places the caret.
    SendMessageA(Handle(), EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

bool TMaskEdit::Type(const std::string& input)
{
    // An empty input or any unaccepted character rejects the whole input, and the caller beeps.
    if (input.empty() || !std::all_of(input.begin(), input.end(), [this](char c) { return Accepts(c); }))
        return false;
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With the caret at or after the last position, there is nowhere to type.
    if (start >= m_positions)
        return false;
    std::string text = Formatted(Text());
    // A selection is blanked first, and the input then overwrites from its start; characters are
    // never inserted or shifted.
    std::fill(text.begin() + start, text.begin() + std::min<std::size_t>(end, m_positions), m_blank);
    std::size_t at = start;
    for (char c : input) {
        if (at == m_positions)
            break;
        // Example: with 4 positions, "12__" and the caret at 2, typing "345" gives "1234" with the
        // caret at 4. The '5' is dropped and the call still returns true.
        text[at++] = c;
    }
    Display(text, at);
    return true;
}

void TMaskEdit::Erase(bool backwards)
{
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string text = Formatted(Text());
    // With no selection, a single character is erased: the one before the caret for backspace, or
    // the one at the caret for Delete.
    if (start == end) {
        if (backwards ? start == 0 : start >= m_positions)
            return;
        if (backwards)
            --start;
        end = start + 1;
    }
    // Erased positions become blanks, so the length never changes. Example: "1234" with the caret
    // at 2 and backspace gives "1_34" with the caret at 1.
    std::fill(text.begin() + start, text.begin() + std::min<std::size_t>(end, m_positions), m_blank);
    Display(text, start);
}

LRESULT TMaskEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR: {
        if (wParam == '\b') {
            Erase(true);
            return 0;
        }
        // Control characters other than backspace go to the edit's own handling.
        if (wParam < ' ')
            break;  // Ctrl+C, Ctrl+V and the like
        // Characters above 0x7F and characters that Type rejects are dropped with a beep.
        if (wParam > 0x7F || !Type(std::string(1, static_cast<char>(wParam))))
            MessageBeep(MB_OK);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam != VK_DELETE)
            break;
        // Delete is handled here so the edit never removes a position and shifts the rest left.
        Erase(false);
        return 0;
    case WM_CLEAR:
        Erase(false);
        return 0;
    case WM_CUT:
        // The default handler copies the selection, and Erase then blanks it instead of removing
        // it.
        DefaultHandler(WM_COPY, 0, 0);
        Erase(false);
        return 0;
    case WM_PASTE: {
        std::string pasted;
        if (OpenClipboard(Handle())) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                    pasted = text;
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        // An empty or unreadable clipboard leaves pasted empty, which Type rejects, so the paste
        // beeps.
        if (!Type(pasted))
            MessageBeep(MB_OK);
        return 0;
    }
    case EM_REPLACESEL:
        // Replacing the selection goes through Type, like typed input.
        if (!Type(Narrow(reinterpret_cast<const wchar_t*>(lParam))))
            MessageBeep(MB_OK);
        return 0;
    case WM_SETTEXT: {
        // Text set from outside is formatted to the mask before the edit stores it.
        const std::wstring formatted = Widen(Formatted(Narrow(reinterpret_cast<const wchar_t*>(lParam))));
        return DefaultHandler(message, wParam, reinterpret_cast<LPARAM>(formatted.c_str()));
    }
    default:
        break;
    }
    return TEdit::WndProc(message, wParam, lParam);
}

// ---- check boxes and buttons

TCheckBox::TCheckBox(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TWinControl(parent, bounds)
{
    CreateWnd("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, caption);
    SetTabStop(true);
}

// The state is read from the window itself.
bool TCheckBox::Checked() const { return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked)
{
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

HBRUSH TCheckBox::CtlColor(HDC dc)
{
    // The check box's background matches its parent's face.
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

TButton::TButton(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TButton(parent, bounds, caption, BS_PUSHBUTTON)
{
}

TButton::TButton(TControlParent& parent, const TBounds& bounds, const std::string& caption, DWORD style)
    : TWinControl(parent, bounds)
{
    CreateWnd("BUTTON", style | WS_TABSTOP, 0, caption);
    SetTabStop(true);
}

void TButton::Click()
{
    if (OnClick)
        OnClick(*this);
}

void TButton::Command(WORD code)
{
    // BN_CLICKED, reflected from the parent, becomes Click, so a mouse click and a call to Click
    // both run OnClick.
    if (code == BN_CLICKED)
        Click();
}

TBitBtn::TBitBtn(TControlParent& parent, const TBounds& bounds, TBitBtnKind kind)
    : TButton(parent, bounds, {}, BS_OWNERDRAW)
{
    // Created with no caption and BS_OWNERDRAW, so all painting is done by DrawItem.
    SetKind(kind);
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtnKind::bkOK:
        SetText("OK");
        SetGlyph(TGlyph::Check);
        SetDefault(true);
        break;
    case TBitBtnKind::bkCancel:
        SetText("Cancel");
        SetGlyph(TGlyph::Cross);
        SetCancel(true);
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
}

void TBitBtn::SetGlyph(TGlyph glyph)
{
    // TGlyph::None leaves no bitmap and a zero size, so no image or spacing is drawn.
    m_glyph = glyph == TGlyph::None ? UniqueBitmap() : MakeGlyph(glyph);
    m_glyphSize = glyph == TGlyph::None ? 0 : GlyphSize;
    InvalidateRect(Handle(), nullptr, TRUE);
}

// The face of a push button, a thick frame when it is focused or the
// default, and the glyph and caption centred side by side.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    const bool pushed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    RECT r = item.rcItem;
    if (focused || IsDefault()) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The black frame marks the focused or default button and takes one pixel from each side.
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    RECT content = r;
    InflateRect(&content, -3, -3);
    // A pushed face moves its content one pixel down and right.
    if (pushed)
        OffsetRect(&content, 1, 1);

    SelectedObject font(dc, Font());
    const std::string caption = Text();
    RECT textSize{0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), -1, &textSize, DT_SINGLELINE | DT_CALCRECT);
    // Spacing is used only when both a glyph and a caption are present.
    const int spacing = m_glyphSize && !caption.empty() ? 4 : 0;
    const int total = m_glyphSize + spacing + Width(textSize);
    int x = content.left + (Width(content) - total) / 2;
    if (m_glyph) {
        MemoryDC images(CreateCompatibleDC(dc));
        SelectedObject image(images.Get(), m_glyph.Get());
        // The disabled picture is taken from m_glyphSize pixels into the bitmap, the enabled one
        // from 0.
        BitBlt(dc, x, content.top + (Height(content) - m_glyphSize) / 2, m_glyphSize, m_glyphSize, images.Get(),
               disabled ? m_glyphSize : 0, 0, SRCCOPY);
        x += m_glyphSize + spacing;
    }
    RECT text{x, content.top, content.right, content.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

// ---- status bar

TStatusBar::TStatusBar(TControlParent& parent, const TBounds& bounds)
    : TWinControl(parent, bounds)
{
    // Placed by its parent's alignment instead of by itself.
    CreateWnd(STATUSCLASSNAMEA, SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, {});
    // Bottom alignment makes the parent's Realign place the status bar across the bottom.
    SetAlign(TAlign::alBottom);
}

// In simple mode the bar shows one part, whose text is set by SetSimpleText.
void TStatusBar::SetSimplePanel(bool simple) { SendMessageA(Handle(), SB_SIMPLE, simple, 0); }

void TStatusBar::SetSimpleText(const std::string& text)
{
    SendMessageA(Handle(), SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

}
