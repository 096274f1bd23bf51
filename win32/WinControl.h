// The common part of every control: a child window of a form or of another
// control, created by the derived control with its design-time bounds,
// subclassed so that the control sees its messages, and destroyed with the
// object.
#pragma once

#include "ControlParent.h"
#include "Handles.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kritz::win {

enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The size of a rectangle from the system; controls, their holders and
// their painting all need it.
inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

class TWinControl : public TControlParent {
public:
    ~TWinControl() override;

    HWND Handle() const { return m_window.Get(); }
    HWND ParentHandle() override { return Handle(); }
    TControlParent& Parent() const { return m_parent; }
    TForm& ParentForm() override { return m_parent.ParentForm(); }
    HFONT Font() override { return m_parent.Font(); }
    COLORREF FaceColor() override { return m_parent.FaceColor(); }
    HBRUSH FaceBrush() override { return m_parent.FaceBrush(); }

    const TBounds& Bounds() const { return m_bounds; }
    void SetBounds(const TBounds& bounds);
    void SetWidth(int width);
    int ClientWidth() const;
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);

    std::string Text() const;
    void SetText(const std::string& text);
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    void SetTabOrder(int index);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    bool CanFocus() const;
    // A disabled control takes no input and shows itself greyed.
    void SetEnabled(bool enabled) { EnableWindow(Handle(), enabled); }
    // Focuses the control; an edit entered from the keyboard selects its text.
    void SetFocus(bool selectAll = false);

    // Shown as a tooltip while the pointer rests on the control (ShowHint).
    void SetHint(const std::string& hint);

    // The letter after a single "&" in the caption, in upper case, or 0.
    char AccessKey() const;
    // Alt with the access key: whether the control can take it now, and what
    // it does then. By default the control takes the focus.
    virtual bool AcceptsAccessKey() const { return CanFocus(); }
    virtual void PressAccessKey() { SetFocus(true); }

    // Keyboard handling of the form: default and cancel buttons take Enter
    // and Esc; a button takes Enter itself while focused; Click runs what a
    // click with the mouse would.
    virtual bool IsDefault() const { return false; }
    virtual bool IsCancel() const { return false; }
    virtual bool ClicksOnReturn() const { return false; }
    virtual void Click() {}

    std::function<void(unsigned shift, int x, int y)> OnMouseMove;
    std::function<void()> OnResize;

    // The control behind a window, or nullptr.
    static TWinControl* FromHandle(HWND window);

protected:
    TWinControl(TControlParent& parent, const TBounds& bounds);
    void CreateWnd(const char* className, DWORD style, DWORD exStyle, const std::string& text);
    // Messages of the control's window; the default passes them on to the
    // window class.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    // Notifications reflected from the parent.
    virtual void Command(WORD) {}
    virtual HBRUSH CtlColor(HDC) { return nullptr; }
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    virtual void SelectAll() {}
    // The height of a line of text in the font.
    static int TextHeight(HFONT font);

private:
    friend bool ReflectToControl(UINT, WPARAM, LPARAM, LRESULT&);
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void ReadBounds();

    TControlParent& m_parent;
    UniqueWindow m_window;
    TBounds m_bounds;
    TAlign m_align = TAlign::alNone;
    int m_tag = 0;
    bool m_tabStop = false;
};

}
