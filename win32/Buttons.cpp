/*
 * Implements check boxes and push buttons as system BUTTON windows whose notifications return
 * through Command, which the parent reflects from WM_COMMAND. A check box lets the system toggle
 * it and raises OnClick on BN_CLICKED. A push button turns BN_CLICKED into Click, which runs
 * OnClick. TBitBtn is owner-drawn: SetKind and SetGlyph set its caption, image and default or
 * cancel role, and DrawItem paints from that state each time the system asks.
 */
#include "Buttons.h"

#include "Glyphs.h"

namespace kritz::win {

TCheckBox::TCheckBox(TControlParent& parent, const TBounds& bounds, const std::string& caption)
    : TWinControl(parent, bounds)
{
    CreateWnd("BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, caption);
    SetTabStop(true);
}

// Reads the state from the window itself, so it reflects both user clicks and SetChecked.
bool TCheckBox::Checked() const { return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked)
{
    SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// BM_CLICK toggles the box and makes it send BN_CLICKED, which reaches OnClick through Command.
void TCheckBox::Click() { SendMessageA(Handle(), BM_CLICK, 0, 0); }

void TCheckBox::PressAccessKey()
{
    SetFocus();
    Click();
}

void TCheckBox::Command(WORD code)
{
    if (code == BN_CLICKED && OnClick)
        OnClick(*this);
}

HBRUSH TCheckBox::CtlColor(HDC dc)
{
    // The box's background takes its parent's face colour, so it matches panels and group boxes.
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
    if (code == BN_CLICKED)
        Click();
}

TBitBtn::TBitBtn(TControlParent& parent, const TBounds& bounds, TBitBtnKind kind)
    : TButton(parent, bounds, {}, BS_OWNERDRAW)
{
    // The button is created with no caption and BS_OWNERDRAW, so its whole face comes from
    // DrawItem.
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
    // bkCustom changes nothing: the caption, glyph and roles stay as they were.
    case TBitBtnKind::bkCustom:
        break;
    }
}

void TBitBtn::SetGlyph(TGlyph glyph)
{
    // TGlyph::None leaves no bitmap and a zero size, so DrawItem draws neither the image nor the
    // spacing beside it.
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
    // The black frame takes one pixel from each side, and the face is drawn inside it.
    if (focused || IsDefault()) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    RECT content = r;
    InflateRect(&content, -3, -3);
    if (pushed)
        OffsetRect(&content, 1, 1);

    SelectedObject font(dc, Font());
    const std::string caption = Text();
    RECT textSize{0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), -1, &textSize, DT_SINGLELINE | DT_CALCRECT);
    const int spacing = m_glyphSize && !caption.empty() ? 4 : 0;
    const int total = m_glyphSize + spacing + Width(textSize);
    // Example: a 75-pixel button that is focused is 73 wide inside the frame and 67 wide for
    // content. With a 16-pixel glyph, 4 of spacing and a 20-pixel caption, total is 40, so x =
    // left + (67 - 40) / 2 = left + 13.
    int x = content.left + (Width(content) - total) / 2;
    if (m_glyph) {
        MemoryDC images(CreateCompatibleDC(dc));
        SelectedObject image(images.Get(), m_glyph.Get());
        // The source x picks the picture: 0 for the enabled one on the left, m_glyphSize for the
        // disabled one to its right.
        BitBlt(dc, x, content.top + (Height(content) - m_glyphSize) / 2, m_glyphSize, m_glyphSize, images.Get(),
               disabled ? m_glyphSize : 0, 0, SRCCOPY);
        x += m_glyphSize + spacing;
    }
    // The text starts just after the glyph and is drawn left-aligned from there, which keeps the
    // pair centred.
    RECT text{x, content.top, content.right, content.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (focused) {
        RECT focus = r;
        // The focus rectangle sits 3 pixels inside the frame, over the face's edge.
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

}
