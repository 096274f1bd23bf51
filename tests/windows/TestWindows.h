// What the Windows tests share: plain windows to host or cover the saver,
// real input through SendInput, and waits for a condition with a deadline.
#pragma once

#include "Application.h"
#include "Handles.h"

namespace kritz::test {

// A visible pop-up window that does nothing but exist.
inline win::UniqueWindow CreatePlainWindow(const char* title, int x, int y, int width, int height)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "KritzTestWindow";
    RegisterClassA(&wc);
    win::UniqueWindow window(CreateWindowExA(0, wc.lpszClassName, title, WS_POPUP | WS_VISIBLE, x, y, width, height,
                                             nullptr, nullptr, wc.hInstance, nullptr));
    UpdateWindow(window.Get());
    return window;
}

inline void SendKey(WORD key)
{
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

inline void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dx = dx;
    input.mi.dy = dy;
    SendInput(1, &input, sizeof input);
}

inline void SendClick()
{
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
}

// How long a test waits for what it expects: long enough for a loaded
// machine, and a wait that succeeds ends as soon as the condition holds.
constexpr int Deadline = 5000;

// Handles this thread's messages and polls `condition` in short steps until
// it holds or `ms` have passed; whether it came true. The messages are
// handled because windows of this process, and other processes sending to
// them, wait on this thread.
template <typename Condition>
bool WaitUntil(Condition&& condition, int ms = Deadline)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        win::Application().ProcessMessages();
        if (condition())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        Sleep(10);
    }
}

// What `read` gives as soon as it gives `expected`, else what it gives at
// the deadline, for the assertion that follows to show.
template <typename Read, typename Expected>
auto WaitForValue(Read&& read, const Expected& expected)
{
    decltype(read()) value{};
    WaitUntil([&] {
        value = read();
        return value == expected;
    });
    return value;
}

}
