// The border of a window: a form's frame, or whether an edit has its own
// border. Forms and controls both take it, so it lives apart from either.
#pragma once

namespace kritz::win {

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsToolWindow, bsSizeToolWin };

}
