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
        case WM_NCPAINT:
            PaintFrame(control, reinterpret_cast<HRGN>(wParam));
            result = 0;
            return true;
        case WM_NCDESTROY:
            ReleaseCanvas();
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
    // A double-buffered list view leaves the background to its own buffer,
    // so what it printed into a DC of ours covers only its rows: the rest
    // would keep whatever the bitmap last held, black at first and then
    // the rows of the extension shown before. The background goes in first.
    FillBackground(control, canvas, part);
    subclass_->CallControl(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas), PRF_CLIENT | PRF_ERASEBKGND);
    BitBlt(screen, part.left, part.top, part.right - part.left, part.bottom - part.top, canvas, part.left, part.top,
           SRCCOPY);
    EndPaint(control, &paint);
}

void BufferedPaint::PaintFrame(HWND control, HRGN waiting) {
    // A themed list view paints its frame through a DC of the whole window
    // and fills all of it with the theme's background, rows included, which
    // stay blank until the next paint of the rows (Wine does so at every
    // change of the scroll bars). Given only the frame to paint, it paints
    // only the frame.
    RECT window{}, client{};
    GetWindowRect(control, &window);
    GetClientRect(control, &client);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
    UniqueRegion frame(CreateRectRgnIndirect(&window));
    UniqueRegion rows(CreateRectRgnIndirect(&client));
    if (!frame || !rows || CombineRgn(frame.get(), frame.get(), rows.get(), RGN_DIFF) == ERROR) {
        subclass_->CallControl(WM_NCPAINT, reinterpret_cast<WPARAM>(waiting), 0);
        return;
    }
    // 1 stands for the whole window; any other value is a region in screen coordinates.
    if (waiting != reinterpret_cast<HRGN>(1) && waiting &&
        CombineRgn(frame.get(), frame.get(), waiting, RGN_AND) == NULLREGION)
        return;
    subclass_->CallControl(WM_NCPAINT, reinterpret_cast<WPARAM>(frame.get()), 0);
}

void BufferedPaint::FillBackground(HWND control, HDC canvas, const RECT& part) {
    const COLORREF colour = ListView_GetBkColor(control);
    const UniqueBrush brush(CreateSolidBrush(colour == CLR_NONE ? GetSysColor(COLOR_WINDOW) : colour));
    if (brush) FillRect(canvas, &part, brush.get());
}

void BufferedPaint::ReleaseCanvas() {
    if (dc_) SelectObject(dc_.get(), originalBitmap_);
    bitmap_.reset();
    dc_.reset();
    size_ = {};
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
