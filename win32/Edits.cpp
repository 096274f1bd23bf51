/*
 * Implements the edit controls on top of the system's "EDIT" class. TEdit adds a height that
 * follows the font, a switchable border and colouring from the parent through CtlColor. TMaskEdit
 * intercepts the editing messages in WndProc, so each change goes through Type or Erase. Both
 * rebuild the whole text with Formatted and write it back with Display, which sends it to
 * DefaultHandler and so passes around the control's own WM_SETTEXT handling.
 */
#include "Edits.h"

#include "Form.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kritz::win {

namespace {

// Controls are subclassed with a Unicode window procedure: the texts of
// their messages are UTF-16.
std::string Narrow(const wchar_t* text)
{
    // Null or empty text returns at once with an empty string.
    if (!text || !*text)
        return {};
    // With -1 as the length, the count includes the terminating NUL; pop_back removes it once the
    // second call has filled the buffer.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

std::wstring Widen(const std::string& text)
{
    // The count here also includes the NUL, so an empty input gives length 1 and an empty result
    // after pop_back.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.pop_back();
    return wide;
}

}

TEdit::TEdit(TControlParent& parent, const TBounds& bounds, const std::string& text)
    : TWinControl(parent, bounds)
{
    // The design height is kept; AutoSize acts when the font's room changes.
    CreateWnd("EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, text);
    // Tab order below a form is read from TabStop(), not from the window style, so the flag is set
    // as well as WS_TABSTOP.
    SetTabStop(true);
}

void TEdit::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    AdjustHeight();
}

void TEdit::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    // The client edge is cleared and then added back only for bsSingle, so every other style has
    // no sunken border.
    LONG_PTR exStyle = GetWindowLongPtrA(Handle(), GWL_EXSTYLE) & ~LONG_PTR{WS_EX_CLIENTEDGE};
    if (style == TBorderStyle::bsSingle)
        exStyle |= WS_EX_CLIENTEDGE;
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, exStyle);
    // SWP_FRAMECHANGED makes the system recompute the frame so the new extended style shows;
    // position, size and z-order stay as they are.
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    AdjustHeight();
}

void TEdit::SetParentColor(bool parentColor)
{
    m_parentColor = parentColor;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TEdit::SetMaxLength(int length) { SendMessageA(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(length), 0); }

// The height of one line of the font and room for a single border.
void TEdit::AdjustHeight()
{
    // Only auto-sized edits with a single border are resized; position and width stay.
    if (!m_autoSize || m_borderStyle != TBorderStyle::bsSingle)
        return;
    const TBounds b = Bounds();
    // The height is the font's text height plus eight border heights: a text height of 13 with
    // SM_CYBORDER 1 gives 21.
    SetBounds({b.left, b.top, b.width, TextHeight(Font()) + 8 * GetSystemMetrics(SM_CYBORDER)});
}

HBRUSH TEdit::CtlColor(HDC dc)
{
    if (!m_parentColor)
        return nullptr;
    // Text takes the form's font colour and the background the parent's face colour; the returned
    // brush paints the rest of the control.
    SetTextColor(dc, ColorToRGB(ParentForm().Layout().font.color));
    SetBkColor(dc, Parent().FaceColor());
    return Parent().FaceBrush();
}

// A selection from 0 to -1 covers the whole text.
void TEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, -1); }

TMaskEdit::TMaskEdit(TControlParent& parent, const TBounds& bounds, const std::string& editMask, const std::string& text)
    : TEdit(parent, bounds, {})
{
    // Only the part before the first ';' lists the positions: "#####;1; " gives "#####", five
    // positions.
    const std::string positions = editMask.substr(0, editMask.find(';'));
    // An empty mask, or one with any character other than '#' before the first ';', throws.
    if (positions.empty() || positions.find_first_not_of('#') != std::string::npos)
        throw std::invalid_argument("unsupported edit mask: " + editMask);
    m_positions = positions.size();
    // The blank is the character after the last ';', if there is one: "#####;1; " yields " ". A
    // mask that ends in ';' keeps the default space.
    if (const auto blank = editMask.rfind(';'); blank != std::string::npos && blank + 1 < editMask.size())
        m_blank = editMask[blank + 1];
    // The edit's own limit matches the number of positions.
    SetMaxLength(static_cast<int>(m_positions));
    SetText(text);
}

bool TMaskEdit::Accepts(char c) const
{
    // The blank character is accepted too, so typing it clears a position.
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == m_blank;
}

std::string TMaskEdit::Formatted(const std::string& text) const
{
    // The result starts as all blanks, and accepted characters are copied to their own index.
    // Refused characters and a short input leave blanks; input beyond the positions is dropped.
    // With 5 positions and blank ' ', "12a" becomes "12   ".
    std::string formatted(m_positions, m_blank);
    for (std::size_t i = 0; i < m_positions && i < text.size(); ++i) {
        if (Accepts(text[i]))
            formatted[i] = text[i];
    }
    return formatted;
}

void TMaskEdit::Display(const std::string& text, std::size_t caret)
{
    const std::wstring wide = Widen(text);
    // The text is already in mask form, so it goes to DefaultHandler rather than through WndProc's
    // WM_SETTEXT case, and is widened for the Unicode window procedure.
    DefaultHandler(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    // The caret is placed as an empty selection.
    SendMessageA(Handle(), EM_SETSEL, caret, static_cast<LPARAM>(caret));
}

bool TMaskEdit::Type(const std::string& input)
{
    // Empty input, or input with any refused character, changes nothing and returns false; the
    // callers then beep.
    if (input.empty() || !std::all_of(input.begin(), input.end(), [this](char c) { return Accepts(c); }))
        return false;
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // A caret after the last position leaves nothing to overwrite.
    if (start >= m_positions)
        return false;
    std::string text = Formatted(Text());
    // The selection is blanked, then the input overwrites from its start and is cut at the last
    // position. With "12345", selection 1 to 3 and input "9": "1  45", then "19 45", with the
    // caret at 2.
    std::fill(text.begin() + start, text.begin() + std::min<std::size_t>(end, m_positions), m_blank);
    std::size_t at = start;
    for (char c : input) {
        if (at == m_positions)
            break;
        text[at++] = c;
    }
    Display(text, at);
    return true;
}

void TMaskEdit::Erase(bool backwards)
{
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::string text = Formatted(Text());
    // With no selection, Backspace takes the character before the caret and Delete the one at it;
    // at the start or past the end nothing happens.
    if (start == end) {
        if (backwards ? start == 0 : start >= m_positions)
            return;
        if (backwards)
            --start;
        end = start + 1;
    }
    // Erased positions become blanks, so the text length never changes; the caret goes to the
    // start of the erased range.
    std::fill(text.begin() + start, text.begin() + std::min<std::size_t>(end, m_positions), m_blank);
    Display(text, start);
}

LRESULT TMaskEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR: {
        // Backspace is handled here so the edit never shortens the text itself.
        if (wParam == '\b') {
            Erase(true);
            return 0;
        }
        // Control characters go on to the edit unchanged.
        if (wParam < ' ')
            break;  // Ctrl+C, Ctrl+V and the like
        // Characters above 0x7F and refused characters are swallowed with a beep.
        if (wParam > 0x7F || !Type(std::string(1, static_cast<char>(wParam))))
            MessageBeep(MB_OK);
        return 0;
    }
    case WM_KEYDOWN:
        // Only Delete is taken; arrows and other keys keep their normal behaviour.
        if (wParam != VK_DELETE)
            break;
        Erase(false);
        return 0;
    case WM_CLEAR:
        Erase(false);
        return 0;
    case WM_CUT:
        // Cut copies the selection through the default handler, then blanks it instead of removing
        // it.
        DefaultHandler(WM_COPY, 0, 0);
        Erase(false);
        return 0;
    case WM_PASTE: {
        std::string pasted;
        // If the clipboard cannot be opened or holds no text, `pasted` stays empty, Type refuses
        // it and the user hears a beep.
        if (OpenClipboard(Handle())) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                    pasted = text;
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        // A paste is taken whole or not at all.
        if (!Type(pasted))
            MessageBeep(MB_OK);
        return 0;
    }
    case EM_REPLACESEL:
        // The replacement text arrives as UTF-16, is narrowed and then typed like input.
        if (!Type(Narrow(reinterpret_cast<const wchar_t*>(lParam))))
            MessageBeep(MB_OK);
        return 0;
    case WM_SETTEXT: {
        // Any text set from outside is fitted to the mask before it reaches the edit.
        const std::wstring formatted = Widen(Formatted(Narrow(reinterpret_cast<const wchar_t*>(lParam))));
        return DefaultHandler(message, wParam, reinterpret_cast<LPARAM>(formatted.c_str()));
    }
    default:
        break;
    }
    return TEdit::WndProc(message, wParam, lParam);
}

}
