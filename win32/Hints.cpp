/*
 * Puts control hints into the form's single tooltip window, which is created the first time a hint
 * is added and is owned by the form's window, so that adding a hint makes the form's window exist
 * too.
 */
#include "Hints.h"

#include "Exceptions.h"
#include "Form.h"

#include <commctrl.h>

namespace kritz::win {

void THints::Add(HWND control, const std::string& hint)
{
    if (!m_window) {
        m_window.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_form.Handle(),
                                       nullptr, GetModuleHandleA(nullptr), nullptr));
        if (!m_window)
            throw EOSError("Error creating window: " + SystemErrorText(GetLastError()));
    }
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so none has to be
    // relayed to it.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(hint.c_str());
    SendMessageA(m_window.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}
