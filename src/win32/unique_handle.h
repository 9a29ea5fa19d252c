#pragma once
// One move-only owner for every kind of Windows handle, and one alias per kind.
#include <windows.h>
#include <commctrl.h>
#include <winsvc.h>
#include <utility>

namespace win32 {

template <typename Handle, auto Close>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Handle{}; }
    Handle release() { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = Handle{}) {
        Handle old = std::exchange(handle_, handle);
        if (old != Handle{}) Close(old);
    }

private:
    Handle handle_{};
};

namespace handle_close {
inline void Gdi(HGDIOBJ object) { DeleteObject(object); }
inline void Dc(HDC dc) { DeleteDC(dc); }
inline void ImageList(HIMAGELIST list) { ImageList_Destroy(list); }
inline void Menu(HMENU menu) { DestroyMenu(menu); }
inline void Icon(HICON icon) { DestroyIcon(icon); }
inline void Accelerators(HACCEL table) { DestroyAcceleratorTable(table); }
inline void Kernel(HANDLE object) { CloseHandle(object); }
inline void Service(SC_HANDLE service) { CloseServiceHandle(service); }
}  // namespace handle_close

using UniqueBitmap = UniqueHandle<HBITMAP, handle_close::Gdi>;
using UniqueRegion = UniqueHandle<HRGN, handle_close::Gdi>;
using UniqueBrush = UniqueHandle<HBRUSH, handle_close::Gdi>;
using UniqueFont = UniqueHandle<HFONT, handle_close::Gdi>;
using UniqueMemoryDc = UniqueHandle<HDC, handle_close::Dc>;
using UniqueImageList = UniqueHandle<HIMAGELIST, handle_close::ImageList>;
using UniqueMenu = UniqueHandle<HMENU, handle_close::Menu>;
using UniqueIcon = UniqueHandle<HICON, handle_close::Icon>;
using UniqueAccelerators = UniqueHandle<HACCEL, handle_close::Accelerators>;
// A kernel object: a thread, an event, a file (never INVALID_HANDLE_VALUE).
using UniqueKernelHandle = UniqueHandle<HANDLE, handle_close::Kernel>;
// The service manager, or a service opened through it.
using UniqueServiceHandle = UniqueHandle<SC_HANDLE, handle_close::Service>;

// Selects an object into a DC for one scope and puts the old one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window's DC, released at the end of the scope.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    ~WindowDc() { ReleaseDC(window_, dc_); }
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

}  // namespace win32
