#include "win32/control_subclass.h"

namespace win32 {

ControlSubclass::~ControlSubclass() { Detach(); }

bool ControlSubclass::Attach(HWND control) {
    if (!control || control_ || GetWindowLongPtrW(control, GWLP_USERDATA) != 0) return false;
    control_ = control;
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlSubclass::Procedure)));
    if (original_) return true;
    SetWindowLongPtrW(control, GWLP_USERDATA, 0);
    control_ = nullptr;
    return false;
}

void ControlSubclass::Detach() {
    if (!control_ || !IsWindow(control_)) {
        control_ = nullptr;
        return;
    }
    SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    SetWindowLongPtrW(control_, GWLP_USERDATA, 0);
    control_ = nullptr;
}

LRESULT ControlSubclass::CallControl(UINT message, WPARAM wParam, LPARAM lParam) const {
    return CallWindowProcW(original_, control_, message, wParam, lParam);
}

LRESULT CALLBACK ControlSubclass::Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ControlSubclass*>(GetWindowLongPtrW(control, GWLP_USERDATA));
    if (!self || self->control_ != control) return DefWindowProcW(control, message, wParam, lParam);
    const WNDPROC original = self->original_;
    LRESULT result = 0;
    for (ControlWatcher* watcher : self->watchers_)
        if (watcher->OnControlMessage(control, message, wParam, lParam, result)) return result;
    if (message == WM_NCDESTROY) {
        // The control is going: it gets its own procedure back for its last message.
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        self->control_ = nullptr;
    }
    return CallWindowProcW(original, control, message, wParam, lParam);
}

}  // namespace win32
