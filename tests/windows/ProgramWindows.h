// Driving a program of ours in a process of its own, as a user would: its
// top-level windows, its controls found by class and text, and its message
// boxes read and answered.
#pragma once

#include "TestWindows.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace kritz::test {

class Program {
public:
    // Starts `path` with the arguments, in `directory` (or this process's).
    Program(const std::string& path, const std::string& arguments, const std::string& directory = {})
    {
        // Wine on a loaded machine now and then fails to create a process
        // at all; that says nothing of the program, so it is tried again.
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            std::string command = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     directory.empty() ? nullptr : directory.c_str(), &startup, &info) != FALSE;
            if (!started)
                startError = GetLastError();
        }
    }
    ~Program()
    {
        if (!started)
            return;
        if (WaitForSingleObject(info.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return info.dwProcessId; }
    // The exit status once the process has ended within `ms`, else -1.
    long ExitWithin(DWORD ms) const
    {
        if (WaitForSingleObject(info.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD status = 0;
        GetExitCodeProcess(info.hProcess, &status);
        return static_cast<long>(status);
    }

    bool started = false;
    DWORD startError = 0;  // of the last failed attempt
    PROCESS_INFORMATION info{};
};

inline std::string ClassOf(HWND window)
{
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Asked of the window itself: for another process's window GetWindowText
// gives only the text it was created with.
inline std::string TextOf(HWND window)
{
    char text[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        &copied);
    return text;
}

// A top-level window of the process that `wanted` accepts, shown or not.
inline HWND WindowOf(const Program& program, const std::function<bool(HWND)>& wanted)
{
    struct Search {
        DWORD pid;
        const std::function<bool(HWND)>* wanted;
        HWND found;
    } search{program.Id(), &wanted, nullptr};
    EnumWindows(
        [](HWND w, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != s->pid || !(*s->wanted)(w))
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first visible top-level window of the process that `wanted` accepts,
// once there is one.
inline HWND WaitForWindow(const Program& program, const std::function<bool(HWND)>& wanted)
{
    const auto shown = [&](HWND w) { return IsWindowVisible(w) && wanted(w); };
    HWND found = nullptr;
    WaitUntil([&] { return (found = WindowOf(program, shown)) != nullptr; });
    return found;
}

inline HWND WaitForWindow(const Program& program, const std::string& className, const std::string& caption)
{
    return WaitForWindow(program, [&](HWND w) { return ClassOf(w) == className && TextOf(w) == caption; });
}

// The first window below `top`, in creation order, that `wanted` accepts.
inline HWND FindControl(HWND top, const std::function<bool(HWND)>& wanted)
{
    struct Search {
        const std::function<bool(HWND)>* wanted;
        HWND found;
    } search{&wanted, nullptr};
    EnumChildWindows(
        top,
        [](HWND w, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (!(*s->wanted)(w))
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND FindControl(HWND top, const std::string& className, const std::string& text)
{
    return FindControl(top, [&](HWND w) { return _stricmp(ClassOf(w).c_str(), className.c_str()) == 0 && TextOf(w) == text; });
}

struct MessageBoxSeen {
    std::string caption;
    std::string text;
};

// Message boxes and the system's common dialogs.
inline bool IsSystemDialog(HWND window) { return ClassOf(window) == "#32770"; }

// Waits for a message box of the process, reads it, presses its OK button
// and waits until it has gone: what the program does next, it does after its
// message box.
inline std::optional<MessageBoxSeen> AnswerMessageBox(const Program& program)
{
    const HWND box = WaitForWindow(program, IsSystemDialog);
    if (!box)
        return std::nullopt;
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    MessageBoxSeen seen{TextOf(box), text};
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box); });
    return seen;
}

// Whether keys typed now reach `window`: it is the foreground window, and its
// thread has activated it and given the focus to it or to one of its
// controls. A window is visible, and may show its first pixels, before its
// thread has done so; until then a key typed goes to no window and is lost.
inline bool TakesKeys(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == window &&
           GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndActive == window &&
           (info.hwndFocus == window || IsChild(window, info.hwndFocus));
}

// The window that has the keyboard focus in the program's first thread.
inline HWND FocusOf(const Program& program)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(program.info.dwThreadId, &info) ? info.hwndFocus : nullptr;
}

inline void PostKey(HWND window, WORD key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

}
