// The standard controls the programs' windows are built from. Each is a
// child window of a form or of another control, created at construction with
// its design-time bounds and destroyed with the object.
#pragma once

#include "BorderStyle.h"
#include "Glyphs.h"
#include "Handles.h"
#include "WinControl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kritz::win {

enum class TBevelCut : std::uint8_t { bvNone, bvLowered };
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class TBitBtnKind : std::uint8_t { bkCustom, bkOK, bkCancel };

class TPanel : public TWinControl {
public:
    TPanel(TControlParent& parent, const TBounds& bounds, const std::string& caption = {});

    void SetBevelInner(TBevelCut bevel);
    void SetAlignment(TAlignment alignment);

protected:
    RECT AlignArea() override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    TBevelCut m_bevelInner = TBevelCut::bvNone;
    TAlignment m_alignment = TAlignment::taCenter;
};

class TGroupBox : public TWinControl {
public:
    TGroupBox(TControlParent& parent, const TBounds& bounds, const std::string& caption);

protected:
    // Inside the frame, below the caption.
    RECT AlignArea() override;
    HBRUSH CtlColor(HDC dc) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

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

class TCheckBox : public TWinControl {
public:
    TCheckBox(TControlParent& parent, const TBounds& bounds, const std::string& caption = {});

    bool Checked() const;
    void SetChecked(bool checked);

protected:
    HBRUSH CtlColor(HDC dc) override;
};

class TButton : public TWinControl {
public:
    TButton(TControlParent& parent, const TBounds& bounds, const std::string& caption);

    // Enter anywhere in the form clicks the default button, Esc the cancel button.
    void SetDefault(bool isDefault) { m_default = isDefault; }
    void SetCancel(bool isCancel) { m_cancel = isCancel; }
    bool IsDefault() const override { return m_default; }
    bool IsCancel() const override { return m_cancel; }
    bool ClicksOnReturn() const override { return true; }
    void Click() override;

    // The sender is the button itself.
    std::function<void(TButton& sender)> OnClick;

protected:
    TButton(TControlParent& parent, const TBounds& bounds, const std::string& caption, DWORD style);
    void Command(WORD code) override;

private:
    bool m_default = false;
    bool m_cancel = false;
};

// A push button with an image beside its caption. The image holds two
// pictures side by side, for the enabled and the disabled button.
class TBitBtn : public TButton {
public:
    TBitBtn(TControlParent& parent, const TBounds& bounds, TBitBtnKind kind = TBitBtnKind::bkCustom);

    // bkOK: caption "OK", the check mark, the default button. bkCancel:
    // caption "Cancel", the cross, the cancel button.
    void SetKind(TBitBtnKind kind);
    void SetGlyph(TGlyph glyph);

protected:
    void DrawItem(const DRAWITEMSTRUCT& item) override;

private:
    UniqueBitmap m_glyph;
    int m_glyphSize = 0;
};

class TStatusBar : public TWinControl {
public:
    // Aligned to the bottom of its parent, with a size grip.
    TStatusBar(TControlParent& parent, const TBounds& bounds);

    // On: one text across the whole bar.
    void SetSimplePanel(bool simple);
    void SetSimpleText(const std::string& text);
};

}
