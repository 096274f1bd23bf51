/*
 * Wraps the system status bar, which the parent's alignment keeps at its bottom rather than the
 * bar placing itself, and sets the text shown in its single simple part.
 */
#include "StatusBar.h"

#include <commctrl.h>

namespace kritz::win {

TStatusBar::TStatusBar(TControlParent& parent, const TBounds& bounds)
    : TWinControl(parent, bounds)
{
    // Placed by its parent's alignment instead of by itself.
    CreateWnd(STATUSCLASSNAMEA, SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, {});
    SetAlign(TAlign::alBottom);
}

void TStatusBar::SetSimplePanel(bool simple) { SendMessageA(Handle(), SB_SIMPLE, simple, 0); }

void TStatusBar::SetSimpleText(const std::string& text)
{
    SendMessageA(Handle(), SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

}
