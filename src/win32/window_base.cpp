#include "win32/window_base.h"

#include <exception>

#include "win32/debug_trace.h"

namespace win32 {

bool WindowBase::RegisterWindowClass(HINSTANCE instance, const wchar_t* className, WNDCLASSEXW windowClass) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, className, &existing)) return true;
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
}

HWND WindowBase::CreateFor(DWORD exStyle, const wchar_t* className, const wchar_t* caption, DWORD style,
                           const RECT& place, HWND parent, HMENU menuOrId, HINSTANCE instance) {
    return CreateWindowExW(exStyle, className, caption, style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, menuOrId, instance, this);
}

LRESULT CALLBACK WindowBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<WindowBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A failing handler is abandoned and the message gets its default handling.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& failure) {
        TraceSwallowed(L"a window's message handler", failure);
        return DefWindowProcW(window, message, wParam, lParam);
    } catch (...) {
        TraceSwallowed(L"a window's message handler");
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace win32
