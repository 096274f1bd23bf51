// The status bar: the system's bar at the bottom of a window, showing one
// text across its whole width.
#pragma once

#include "WinControl.h"

#include <string>

namespace kritz::win {

class TStatusBar : public TWinControl {
public:
    // Aligned to the bottom of its parent, with a size grip.
    TStatusBar(TControlParent& parent, const TBounds& bounds);

    // On: one text across the whole bar.
    void SetSimplePanel(bool simple);
    void SetSimpleText(const std::string& text);
};

}
