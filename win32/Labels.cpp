/*
 * Builds a label as a system STATIC window whose text alignment comes from TAlignment, colours it
 * with the form's font colour on its parent's face, and hands any access key to its focus control,
 * so a label without one takes no access key.
 */
#include "Labels.h"

#include "Form.h"

namespace kritz::win {

namespace {

DWORD StaticAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taRightJustify:
        return SS_RIGHT;
    case TAlignment::taCenter:
        return SS_CENTER;
    case TAlignment::taLeftJustify:
        break;
    }
    // taLeftJustify, and any value outside the switch, falls back to SS_LEFT.
    return SS_LEFT;
}

}

TLabel::TLabel(TControlParent& parent, const TBounds& bounds, const std::string& caption, TAlignment alignment)
    : TWinControl(parent, bounds)
{
    // Centred on the height of an edit beside it; SS_NOTIFY lets the pointer
    // reach the label, for its hint.
    CreateWnd("STATIC", StaticAlignment(alignment) | SS_CENTERIMAGE | SS_NOTIFY, 0, caption);
}

bool TLabel::AcceptsAccessKey() const { return m_focusControl && m_focusControl->AcceptsAccessKey(); }

void TLabel::PressAccessKey()
{
    if (m_focusControl)
        m_focusControl->PressAccessKey();
}

HBRUSH TLabel::CtlColor(HDC dc)
{
    SetTextColor(dc, ColorToRGB(ParentForm().Layout().font.color));
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

}
