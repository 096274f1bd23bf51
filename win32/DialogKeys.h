// The keyboard of a form with controls, as in a dialog: Tab and Shift+Tab
// move the focus through the controls in tab order, Enter clicks the focused
// button or else the default button, Esc the cancel button, and Alt with a
// control's access key focuses, clicks or toggles that control. The focus a form
// loses with its activation comes back to the same control.
#pragma once

#include <windows.h>

namespace kritz::win {

class TControlParent;

class TDialogKeys {
public:
    // The keys of the controls below `form`.
    explicit TDialogKeys(TControlParent& form) : m_form(form) {}
    TDialogKeys(const TDialogKeys&) = delete;
    TDialogKeys& operator=(const TDialogKeys&) = delete;

    // Tab, Shift+Tab, Enter or Esc pressed in the form; true when it was used.
    bool DialogKey(WORD key);
    // Alt with a character; true when a control has it as its access key.
    bool AccessKey(char key);
    // The form's window is deactivated: remembers which of its controls has
    // the focus.
    void SaveFocus(HWND window);
    // The focus came to the form's window: it goes on to the control that had
    // it last, or to the first one in tab order.
    void RestoreFocus(HWND window);

private:
    bool SelectNext(bool forward);

    TControlParent& m_form;
    // The control that had the focus when the form was last deactivated.
    HWND m_lastFocus = nullptr;
};

}
