// Panels and group boxes: controls that hold other controls. A panel paints
// its face, an optional lowered bevel and its caption itself; a group box is
// the system's frame with a caption.
#pragma once

#include "WinControl.h"

#include <cstdint>
#include <string>

namespace kritz::win {

enum class TBevelCut : std::uint8_t { bvNone, bvLowered };
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };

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

}
