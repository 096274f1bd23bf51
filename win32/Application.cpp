/*
 * Provides the one application object and the message loop that drives every form. Handle creates
 * a hidden owner window on first use. Adopt takes ownership of each form and makes the first one
 * the main form. Run shows that form and repeats HandleMessage until it returns false. Dispatch
 * offers each message to its form's PreProcessMessage under Guarded before normal dispatch.
 * Terminate posts a quit request, and m_terminated, once set by a loop that meets it, stops
 * HandleMessage and ProcessMessages from then on.
 */
#include "Application.h"

#include "Exceptions.h"
#include "Form.h"

#include <cctype>

namespace kritz::win {

TApplication& Application()
{
    // A function-local static: built on the first call and destroyed at program exit.
    static TApplication application;
    return application;
}

TApplication::~TApplication() = default;

HWND TApplication::Handle()
{
    if (m_window)
        return m_window.Get();
    // The window class is registered only on this first creation. The window has zero size and is
    // never shown here, and its icon is resource 1 of the program.
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    wc.lpszClassName = "TApplication";
    RegisterClassA(&wc);
    m_window.Reset(CreateWindowExA(0, wc.lpszClassName, Title().c_str(),
                                   WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                   nullptr, nullptr, instance, nullptr));
    if (!m_window)
        throw EOSError("Error creating window: " + SystemErrorText(GetLastError()));
    return m_window.Get();
}

std::string TApplication::Title() const
{
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path, length);
    if (const auto slash = name.find_last_of("\\/"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.erase(dot);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

void TApplication::Adopt(std::unique_ptr<TForm> form)
{
    // The reference is taken before the move, since form is empty afterwards.
    TForm& adopted = *form;
    m_forms.push_back(std::move(form));
    if (!m_mainForm)
        m_mainForm = &adopted;
    // Creates the form's window now, still hidden, so it exists before Run shows it.
    adopted.Handle();
}

void TApplication::Run()
{
    if (m_mainForm)
        m_mainForm->Show();
    while (HandleMessage()) {
    }
}

void TApplication::Dispatch(MSG& message)
{
    // The form of the window gets the keys that move between its controls,
    // and with key preview any key, before the window itself.
    // Those keys click buttons, so their handlers run here, guarded like any
    // other handler.
    if (TForm* form = TForm::FromWindow(message.hwnd);
        form && Guarded([&] { return static_cast<LRESULT>(form->PreProcessMessage(message)); }))
        return;
    // Also reached when the guarded handler threw, since Guarded then returns 0.
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void TApplication::ProcessMessages()
{
    MSG message;
    while (!m_terminated && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The flag is what ends the application here: later HandleMessage calls return false
        // instead of waiting again.
        if (message.message == WM_QUIT)
            m_terminated = true;
        else
            Dispatch(message);
    }
}

bool TApplication::HandleMessage()
{
    if (m_terminated)
        return false;
    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both end the loop.
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
        m_terminated = true;
        return false;
    }
    Dispatch(message);
    return true;
}

void TApplication::Terminate() { PostQuitMessage(0); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags)
{
    HWND owner = GetActiveWindow();
    // With no active window, the main form owns the box. This happens only if the form's window
    // already exists, so no window is created just for a message box.
    if (!owner && m_mainForm && m_mainForm->HandleAllocated())
        owner = m_mainForm->Handle();
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void TApplication::HandleException(const std::exception& error)
{
    std::string text = error.what();
    // For example, "Disk full" becomes "Disk full.", and an empty text becomes ".".
    if (text.empty() || text.back() != '.')
        text += '.';
    MessageBox(text, Title(), MB_ICONSTOP | MB_OK);
}

}
