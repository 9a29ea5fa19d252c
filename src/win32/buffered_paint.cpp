#include "win32/buffered_paint.h"

#include <commctrl.h>

namespace win32 {

void BufferedPaint::Attach(ControlSubclass& subclass) {
    subclass_ = &subclass;
    subclass.AddWatcher(*this);
}

bool BufferedPaint::OnControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
        case WM_ERASEBKGND:
            // The background is painted with the rest, off screen.
            result = 1;
            return true;
        case WM_PAINT:
            // A paint into a DC the caller gives is the caller's to show.
            if (wParam != 0) return false;
            Paint(control);
            result = 0;
            return true;
        case WM_NCDESTROY:
            if (dc_) SelectObject(dc_.get(), originalBitmap_);
            bitmap_.reset();
            dc_.reset();
            return false;
    }
    return false;
}

void BufferedPaint::Paint(HWND control) {
    // What waits to be painted, before BeginPaint takes it: often two rows
    // far apart, such as the row selected before and the row selected now,
    // whose bounding rectangle would hold every row between them.
    UniqueRegion waiting(CreateRectRgn(0, 0, 0, 0));
    if (waiting && GetUpdateRgn(control, waiting.get(), FALSE) == ERROR) waiting.reset();
    PAINTSTRUCT paint{};
    const HDC screen = BeginPaint(control, &paint);
    if (!screen) return;
    RECT client{};
    GetClientRect(control, &client);
    const HDC canvas = Canvas(screen, {client.right, client.bottom});
    if (!canvas) {
        // No room for a bitmap: the control paints straight on screen.
        subclass_->CallControl(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(screen), PRF_CLIENT | PRF_ERASEBKGND);
        EndPaint(control, &paint);
        return;
    }
    // The header paints itself; the rows' bitmap must not cover it.
    const HWND header = ListView_GetHeader(control);
    RECT headerPlace{};
    if (header && IsWindowVisible(header) && GetWindowRect(header, &headerPlace)) {
        MapWindowPoints(nullptr, control, reinterpret_cast<POINT*>(&headerPlace), 2);
        ExcludeClipRect(screen, headerPlace.left, headerPlace.top, headerPlace.right, headerPlace.bottom);
    }
    const RECT& part = paint.rcPaint;
    // The list draws only the rows that meet the region.
    SelectClipRgn(canvas, waiting.get());
    IntersectClipRect(canvas, part.left, part.top, part.right, part.bottom);
    subclass_->CallControl(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(screen, part.left, part.top, part.right - part.left, part.bottom - part.top, canvas, part.left, part.top,
           SRCCOPY);
    EndPaint(control, &paint);
}

HDC BufferedPaint::Canvas(HDC screen, SIZE size) {
    if (size.cx <= 0 || size.cy <= 0) return nullptr;
    if (dc_ && bitmap_ && size.cx == size_.cx && size.cy == size_.cy) return dc_.get();
    if (!dc_) {
        dc_.reset(CreateCompatibleDC(screen));
        if (!dc_) return nullptr;
        originalBitmap_ = GetCurrentObject(dc_.get(), OBJ_BITMAP);
    }
    SelectObject(dc_.get(), originalBitmap_);
    bitmap_.reset(CreateCompatibleBitmap(screen, size.cx, size.cy));
    if (!bitmap_) return nullptr;
    SelectObject(dc_.get(), bitmap_.get());
    size_ = size;
    return dc_.get();
}

}  // namespace win32
