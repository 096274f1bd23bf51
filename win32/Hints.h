// The hints of a form's controls: each shows as a tooltip while the pointer
// rests on its control. One tooltip window serves the whole form; it is made
// with the first hint.
#pragma once

#include "Handles.h"

#include <string>

namespace kritz::win {

class TForm;

class THints {
public:
    explicit THints(TForm& form) : m_form(form) {}
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;

    // Shows the hint while the pointer rests on the control, a window of the form.
    void Add(HWND control, const std::string& hint);

private:
    TForm& m_form;
    UniqueWindow m_window;  // the tooltip window, owned by the form's window
};

}
