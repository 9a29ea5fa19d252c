#include "win32/redraw_pause.h"

#include <algorithm>

namespace win32 {

RedrawPause::RedrawPause(const win32::ListView& list)
    : list_(list), before_(ChromeOf(list)), rowsPaintWaiting_(RowsPaintWaiting(list.hwnd())) {
    const HWND header = ListView_GetHeader(list_.hwnd());
    if (header && GetUpdateRect(header, nullptr, FALSE)) {
        headerWaiting_.reset(CreateRectRgn(0, 0, 0, 0));
        if (headerWaiting_) GetUpdateRgn(header, headerWaiting_.get(), FALSE);
    }
    SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
    win32::StopDrawing(list_.hwnd());
}

RedrawPause::~RedrawPause() {
    const HWND list = list_.hwnd();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    if (rowsPaintWaiting_ || ChromeOf(list_) != before_) {
        win32::DrawAgain(list);
        return;
    }
    win32::DrawAgainUnpainted(list);
    if (headerWaiting_)
        RedrawWindow(ListView_GetHeader(list), nullptr, headerWaiting_.get(), RDW_INVALIDATE | RDW_ERASE);
    // The scroll bars look as they did, so what is on screen of them is
    // right; the list marks its frame for painting all the same.
    RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    const RECT rows = RowsArea(list);
    RedrawWindow(list, &rows, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
}

RedrawPause::Chrome RedrawPause::ChromeOf(const win32::ListView& list) {
    Chrome chrome{win32::ScrollBarLookOf(list.hwnd(), SB_HORZ), win32::ScrollBarLookOf(list.hwnd(), SB_VERT), {}};
    for (int column = 0; column < list.ColumnCount(); ++column) chrome.columnWidths.push_back(list.ColumnWidth(column));
    return chrome;
}

RECT RedrawPause::RowsArea(HWND list) {
    RECT area{};
    GetClientRect(list, &area);
    const HWND header = ListView_GetHeader(list);
    RECT headerPlace{};
    if (header && IsWindowVisible(header) && GetWindowRect(header, &headerPlace))
        area.top = std::min(area.bottom, area.top + (headerPlace.bottom - headerPlace.top));
    return area;
}

bool RedrawPause::RowsPaintWaiting(HWND list) { return GetUpdateRect(list, nullptr, FALSE) != FALSE; }

}  // namespace win32
