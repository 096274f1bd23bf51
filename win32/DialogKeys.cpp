/*
 * Turns the form's dialog keys into focus moves and clicks by walking the control tree below
 * m_form. TabStops flattens the focusable tab stops depth first, and FindControl returns the first
 * control a predicate accepts, in the same order. DialogKey, AccessKey, SelectNext and
 * RestoreFocus repeat these walks on each call, so the order always follows the controls as they
 * stand at that moment. SaveFocus and RestoreFocus share m_lastFocus, which carries the focus from
 * a deactivation to the next time the window gets the focus.
 */
#include "DialogKeys.h"

#include "WinControl.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

namespace kritz::win {

namespace {

// The controls below a holder that Tab moves through, in tab order: those
// that can take the focus and are tab stops.
std::vector<TWinControl*> TabStops(const TControlParent& root)
{
    std::vector<TWinControl*> stops;
    for (TWinControl* c : root.Controls()) {
        // A control that cannot take the focus is skipped together with everything below it; one
        // that can but is no tab stop still contributes its children.
        if (!c->CanFocus())
            continue;
        if (c->TabStop())
            stops.push_back(c);
        // Children come right after their holder, so a panel's controls follow the panel's own
        // place in tab order.
        const std::vector<TWinControl*> inner = TabStops(*c);
        stops.insert(stops.end(), inner.begin(), inner.end());
    }
    return stops;
}

// The first control below a holder, depth first in tab order, that is wanted.
TWinControl* FindControl(const TControlParent& root, const std::function<bool(const TWinControl&)>& wanted)
{
    for (TWinControl* c : root.Controls()) {
        if (wanted(*c))
            return c;
        // Depth first: a match anywhere below a child wins over any later sibling.
        if (TWinControl* inner = FindControl(*c, wanted))
            return inner;
    }
    return nullptr;
}

}

bool TDialogKeys::DialogKey(WORD key)
{
    switch (key) {
    case VK_TAB:
        // Ctrl+Tab and Alt+Tab are reported as unused, so other handlers see them.
        if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
            return false;
        // GetKeyState is negative while a key is down, so a held Shift means moving backwards.
        return SelectNext(GetKeyState(VK_SHIFT) >= 0);
    case VK_RETURN: {
        TWinControl* focused = TWinControl::FromHandle(GetFocus());
        // A focused control that takes Enter itself is clicked; otherwise the first focusable
        // default control in tree order is.
        TWinControl* target = focused && focused->ClicksOnReturn()
                                  ? focused
                                  : FindControl(m_form, [](const TWinControl& c) { return c.IsDefault() && c.CanFocus(); });
        if (!target)
            return false;
        target->Click();
        return true;
    }
    case VK_ESCAPE: {
        TWinControl* cancel = FindControl(m_form, [](const TWinControl& c) { return c.IsCancel() && c.CanFocus(); });
        if (!cancel)
            return false;
        cancel->Click();
        return true;
    }
    default:
        return false;
    }
}

bool TDialogKeys::AccessKey(char key)
{
    // The cast through unsigned char keeps toupper's argument in range for bytes above 127; a
    // lower-case key is matched in upper case.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    TWinControl* target =
        FindControl(m_form, [wanted](const TWinControl& c) { return c.AccessKey() == wanted && c.AcceptsAccessKey(); });
    if (!target)
        return false;
    target->PressAccessKey();
    return true;
}

bool TDialogKeys::SelectNext(bool forward)
{
    const std::vector<TWinControl*> stops = TabStops(m_form);
    if (stops.empty())
        return false;
    // When the focus is on no listed stop, `at` is the end, and the move starts at the first stop
    // going forward or at the last going back.
    const auto at = std::find(stops.begin(), stops.end(), TWinControl::FromHandle(GetFocus()));
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t next = forward ? 0 : count - 1;
    if (at != stops.end())
        next = ((at - stops.begin()) + (forward ? 1 : count - 1)) % count;
    stops[static_cast<std::size_t>(next)]->SetFocus(true);
    return true;
}

void TDialogKeys::SaveFocus(HWND window)
{
    // Only a focus inside `window` is stored; otherwise the earlier value stays.
    if (const HWND focus = GetFocus(); focus && IsChild(window, focus))
        m_lastFocus = focus;
}

void TDialogKeys::RestoreFocus(HWND window)
{
    // The saved handle is reused only while it is still a visible child of the window; in every
    // other case the first tab stop gets the focus.
    if (m_lastFocus && IsChild(window, m_lastFocus) && IsWindowVisible(m_lastFocus)) {
        ::SetFocus(m_lastFocus);
        return;
    }
    const std::vector<TWinControl*> stops = TabStops(m_form);
    if (!stops.empty())
        stops.front()->SetFocus(true);
}

}
