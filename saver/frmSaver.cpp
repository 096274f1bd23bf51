/*
 * Builds the saver window in one of two modes, which Settle chooses once from the constructor:
 * preview when the form has no owner but does have a parent window, and full-screen otherwise.
 * Settle sizes the window and sets the drawing origin and area. CreateParams then makes a preview
 * a child of that parent. Key presses, clicks, deactivation and pointer moves of more than two
 * pixels all go through RequestClose, which does nothing in preview.
 */
#include "frmSaver.h"

#include "ScreenGeometry.h"
#include "Screen.h"

#include <cstdlib>
#include <vector>

namespace kritz::saver {

using namespace win;

FormLayout TScreenSaverForm::SaverLayout()
{
    FormLayout layout;
    layout.borderStyle = TBorderStyle::bsNone;
    layout.borderIcons = 0;
    layout.color = clWhite;
    layout.font = {"MS Sans Serif", -11, clWindowText};
    layout.left = 331;
    layout.top = 157;
    layout.clientWidth = 407;
    layout.clientHeight = 323;
    layout.windowClass = "TScreenSaverForm";
    return layout;
}

TScreenSaverForm::TScreenSaverForm(TApplication* owner, FormLayout layout)
    : TForm(owner, std::move(layout))
{
    Settle();
}

TScreenSaverForm::TScreenSaverForm(Parented parented, FormLayout layout)
    : TForm(parented, std::move(layout))
{
    Settle();
}

void TScreenSaverForm::Settle()
{
    // Preview needs both conditions: no owning application, and a parent handle to live in.
    FPreview = Owner() == nullptr && ParentWindow() != nullptr;
    FLastMousePos = {0, 0};
    if (FPreview) {
        // A handle that names no window gives no size; creating the child
        // then fails, which ends the preview.
        RECT parent{};
        // Only the size of the parent's screen rectangle is used. For example, (100, 200, 252,
        // 312) gives a 152 x 112 window and draw area at (0, 0).
        GetWindowRect(ParentWindow(), &parent);
        SetBounds(0, 0, parent.right - parent.left, parent.bottom - parent.top);
        FDrawArea = {0, 0, parent.right - parent.left, parent.bottom - parent.top};
        return;
    }
    std::vector<PixelRect> monitors;
    for (const RECT& m : Screen().Monitors())
        monitors.push_back({m.left, m.top, m.right, m.bottom});
    // The window spans the rectangle that FullScreenFor derives from all monitors, while the draw
    // area is only the primary monitor's size, placed at the origin it returns.
    const FullScreenPlacement placement = FullScreenFor(monitors);
    SetBounds(placement.window.left, placement.window.top, placement.window.Width(), placement.window.Height());
    FDrawOrigin = {placement.originX, placement.originY};
    FDrawArea = {FDrawOrigin.x, FDrawOrigin.y, FDrawOrigin.x + GetSystemMetrics(SM_CXSCREEN),
                 FDrawOrigin.y + GetSystemMetrics(SM_CYSCREEN)};
}

void TScreenSaverForm::StartSaver() {}

void TScreenSaverForm::RequestClose()
{
    if (!FPreview)
        Close();
}

void TScreenSaverForm::CreateParams(TCreateParams& params)
{
    // This reads FPreview, so the window must not be created before Settle has run.
    TForm::CreateParams(params);
    if (!FPreview)
        return;
    params.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    params.exStyle = 0;
    params.classStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    params.className = "WindowsScreenSaverClass";
}

void TScreenSaverForm::DoShow()
{
    if (!FPreview)
        SetCursor(crNone);
    ShowWindow(Application().Handle(), SW_HIDE);
    TForm::DoShow();
}

void TScreenSaverForm::Deactivate()
{
    RequestClose();
    TForm::Deactivate();
}

void TScreenSaverForm::KeyDown(WORD& key, unsigned shift)
{
    RequestClose();
    TForm::KeyDown(key, shift);
}

void TScreenSaverForm::MouseDown(TMouseButton button, unsigned shift, int x, int y)
{
    RequestClose();
    TForm::MouseDown(button, shift, x, y);
}

void TScreenSaverForm::MouseMove(unsigned shift, int x, int y)
{
    // The first move only records a position. A pointer really at (0, 0) also reads as unrecorded,
    // so a move from there never closes.
    const bool recorded = FLastMousePos.x != 0 || FLastMousePos.y != 0;
    if (recorded && Visible()) {
        // Moving more than 2 pixels on either axis closes. From (100, 100), a move to (103, 100)
        // closes, but a move to (102, 102) does not.
        if (std::abs(FLastMousePos.x - x) > 2)
            RequestClose();
        else if (std::abs(FLastMousePos.y - y) > 2)
            RequestClose();
    }
    FLastMousePos = {x, y};
    TForm::MouseMove(shift, x, y);
}

}
