/*
 * Keeps a parent's child controls in one list whose order is the tab order, and lays out the
 * aligned ones inside AlignArea. Realign places visible controls in groups: top, then bottom, left
 * and right, each group shrinking the remaining area, and alClient controls then fill what is
 * left. ReflectToControl hands WM_COMMAND, WM_DRAWITEM and colour requests from a child window
 * back to that child's control object. The list holds raw pointers and owns no control.
 */
#include "ControlParent.h"

#include "WinControl.h"

#include <algorithm>

namespace kritz::win {

RECT TControlParent::AlignArea()
{
    // This is the parent's full client area. Panels and group boxes override it to keep room for a
    // bevel or caption.
    RECT area{};
    GetClientRect(ParentHandle(), &area);
    return area;
}

void TControlParent::InsertControl(TWinControl& control) { m_controls.push_back(&control); }

void TControlParent::RemoveControl(TWinControl& control) { std::erase(m_controls, &control); }

void TControlParent::MoveInTabOrder(TWinControl& control, int index)
{
    RemoveControl(control);
    // The control is removed first, so index counts among the others. With three controls and
    // index 10, two remain and the index clamps to 2, which puts the control last. A negative
    // index puts it first.
    const auto at = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(m_controls.size()));
    m_controls.insert(m_controls.begin() + at, &control);
}

void TControlParent::Realign()
{
    RECT area = AlignArea();
    const auto aligned = [this](TAlign align) {
        std::vector<TWinControl*> found;
        for (TWinControl* c : m_controls) {
            // Hidden windows take no room and keep their own bounds.
            if (c->Align() == align && (GetWindowLongA(c->Handle(), GWL_STYLE) & WS_VISIBLE))
                found.push_back(c);
        }
        // Controls that share a side keep the order of their positions.
        std::stable_sort(found.begin(), found.end(), [align](const TWinControl* a, const TWinControl* b) {
            const TBounds& x = a->Bounds();
            const TBounds& y = b->Bounds();
            switch (align) {
            case TAlign::alTop:
                return x.top < y.top;
            case TAlign::alBottom:
                // Bottom controls are sorted by lowest bottom edge first, so the lowest one is
                // placed nearest the bottom.
                return x.top + x.height > y.top + y.height;
            case TAlign::alLeft:
                return x.left < y.left;
            case TAlign::alRight:
                return x.left + x.width > y.left + y.width;
            default:
                return false;
            }
        });
        return found;
    };
    for (TWinControl* c : aligned(TAlign::alTop)) {
        c->SetBounds({area.left, area.top, Width(area), c->Bounds().height});
        // Example: with area.top 0 and top controls 20 and 30 high, the first goes at 0 and the
        // second at 20, and the area then starts at 50.
        area.top += c->Bounds().height;
    }
    for (TWinControl* c : aligned(TAlign::alBottom)) {
        area.bottom -= c->Bounds().height;
        c->SetBounds({area.left, area.bottom, Width(area), c->Bounds().height});
    }
    for (TWinControl* c : aligned(TAlign::alLeft)) {
        c->SetBounds({area.left, area.top, c->Bounds().width, Height(area)});
        area.left += c->Bounds().width;
    }
    for (TWinControl* c : aligned(TAlign::alRight)) {
        area.right -= c->Bounds().width;
        c->SetBounds({area.right, area.top, c->Bounds().width, Height(area)});
    }
    // Several alClient controls all get the same rectangle. The size is clamped at zero when the
    // sides have already overlapped.
    for (TWinControl* c : aligned(TAlign::alClient))
        c->SetBounds({area.left, area.top, std::max(0, Width(area)), std::max(0, Height(area))});
}

bool ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND child = nullptr;
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // A menu or accelerator command has lParam 0, so there is no child and the message is not
        // handled here.
        child = reinterpret_cast<HWND>(lParam);
        break;
    case WM_DRAWITEM:
        child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    default:
        return false;
    }
    TWinControl* control = child ? TWinControl::FromHandle(child) : nullptr;
    // A window with no control object gives false, and the caller handles the message itself.
    if (!control)
        return false;
    switch (message) {
    case WM_COMMAND:
        control->Command(HIWORD(wParam));
        result = 0;
        return true;
    case WM_DRAWITEM:
        control->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        // TRUE tells the system the item was drawn.
        result = TRUE;
        return true;
    default:
        // A null brush means the control keeps the default colours, so the caller's default
        // handling runs.
        if (HBRUSH brush = control->CtlColor(reinterpret_cast<HDC>(wParam))) {
            result = reinterpret_cast<LRESULT>(brush);
            return true;
        }
        return false;
    }
}

}
