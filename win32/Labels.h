// Labels: the system's static text on its parent's face. A label whose
// caption has an access key hands the focus to the control it names.
#pragma once

#include "Panels.h"
#include "WinControl.h"

#include <string>

namespace kritz::win {

class TLabel : public TWinControl {
public:
    TLabel(TControlParent& parent, const TBounds& bounds, const std::string& caption,
           TAlignment alignment = TAlignment::taLeftJustify);

    // The control that Alt with the label's access key focuses.
    void SetFocusControl(TWinControl* control) { m_focusControl = control; }

    bool AcceptsAccessKey() const override;
    void PressAccessKey() override;

protected:
    HBRUSH CtlColor(HDC dc) override;

private:
    TWinControl* m_focusControl = nullptr;
};

}
