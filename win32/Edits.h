// Edits: the system's single-line edit, and an edit held to a mask.
#pragma once

#include "BorderStyle.h"
#include "WinControl.h"

#include <cstddef>
#include <string>

namespace kritz::win {

class TEdit : public TWinControl {
public:
    TEdit(TControlParent& parent, const TBounds& bounds, const std::string& text);

    // On: the height follows the font.
    void SetAutoSize(bool autoSize);
    void SetBorderStyle(TBorderStyle style);
    // The parent's colour instead of the window colour.
    void SetParentColor(bool parentColor);
    // At most this many characters; 0 for no limit.
    void SetMaxLength(int length);

protected:
    HBRUSH CtlColor(HDC dc) override;
    void SelectAll() override;

private:
    void AdjustHeight();

    bool m_autoSize = true;
    bool m_parentColor = false;
    TBorderStyle m_borderStyle = TBorderStyle::bsSingle;
};

// An edit whose text always holds one character for each position of its
// mask. The masks in use are "#" positions only: each takes a digit, "+",
// "-" or the blank character, and typing overwrites. "#####;1; " is five
// such positions, literals kept, blank " ".
class TMaskEdit : public TEdit {
public:
    TMaskEdit(TControlParent& parent, const TBounds& bounds, const std::string& editMask, const std::string& text);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Accepts(char c) const;
    std::string Formatted(const std::string& text) const;
    // Puts `input` over the selection as if typed; refused as a whole when
    // it holds a character the mask does not take.
    bool Type(const std::string& input);
    void Erase(bool backwards);
    void Display(const std::string& text, std::size_t caret);

    std::size_t m_positions = 0;
    char m_blank = ' ';
};

}
