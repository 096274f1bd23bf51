// Check boxes and buttons: the system's check box and push button, and a
// push button that draws an image beside its caption.
#pragma once

#include "Handles.h"
#include "WinControl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kritz::win {

enum class TGlyph : unsigned char;  // the pictures, in Glyphs.h

enum class TBitBtnKind : std::uint8_t { bkCustom, bkOK, bkCancel };

class TCheckBox : public TWinControl {
public:
    TCheckBox(TControlParent& parent, const TBounds& bounds, const std::string& caption = {});

    bool Checked() const;
    void SetChecked(bool checked);
    // As a click with the mouse: toggles, and OnClick runs.
    void Click() override;
    // Focuses and toggles the box, as the system's dialogs do.
    void PressAccessKey() override;

    std::function<void(TCheckBox& sender)> OnClick;

protected:
    void Command(WORD code) override;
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
    void PressAccessKey() override { Click(); }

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

}
