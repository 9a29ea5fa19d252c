#pragma once
// One C++ object per window. The class's window procedure finds the object
// that created the window and hands it every message; nothing a handler
// throws escapes into Windows.
#include <windows.h>

namespace win32 {

class WindowBase {
public:
    WindowBase() = default;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;
    virtual ~WindowBase() = default;

    HWND hwnd() const { return window_; }

protected:
    // Registers a window class whose windows are objects of a WindowBase
    // subclass; a class already registered counts as registered. The class
    // given is completed with its size, procedure, instance and name.
    static bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDCLASSEXW windowClass);
    // CreateWindowExW for this object; the window is known to it from
    // WM_NCCREATE on, before any other message arrives.
    HWND CreateFor(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style, const RECT& place,
                   HWND parent, HMENU menuOrId, HINSTANCE instance);

    // Every message from WM_NCCREATE to WM_NCDESTROY, both excluded.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(window_, message, wParam, lParam);
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

}  // namespace win32
