#include "win32/cell_tips.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/controls.h"

namespace win32 {
namespace {

// The list leaves this much room around a cell's text, in pixels.
constexpr int kTextPadding = 12;

TTTOOLINFOW ToolOf(HWND list, wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.hwnd = list;
    tool.lpszText = text;
    return tool;
}

}  // namespace

bool CellTips::Attach(ControlSubclass& subclass, HWND list, HINSTANCE instance) {
    list_ = list;
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, list, nullptr, instance, nullptr);
    if (!tooltip_) return false;
    TTTOOLINFOW tool = ToolOf(list_, text_.data());
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A long command line wraps at the width of the screen rather than running off it.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
    SendMessageW(tooltip_, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    subclass.AddWatcher(*this);
    return true;
}

bool CellTips::OnControlMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
        case WM_MOUSEMOVE:
            OnMouseMove(point);
            break;
        case WM_MOUSEHOVER:
            OnHover(point);
            break;
        case WM_MOUSELEAVE:
            hovered_ = {};
            Hide();
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_KEYDOWN:
            Hide();
            break;
        case WM_NCDESTROY:
            DestroyWindow(tooltip_);
            tooltip_ = nullptr;
            break;
    }
    return false;
}

// A move onto another cell takes the tip away and waits for the pointer to rest again.
void CellTips::OnMouseMove(POINT point) {
    const Cell cell = CellAt(point);
    if (cell == hovered_) return;
    hovered_ = cell;
    if (!(cell == shown_)) Hide();
    // As long as a tooltip waits before it shows. HOVER_DEFAULT would have
    // Wine write the hover time into its volatile settings on first use.
    const auto wait = static_cast<DWORD>(SendMessageW(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    TRACKMOUSEEVENT track{sizeof track, TME_HOVER | TME_LEAVE, list_, wait};
    TrackMouseEvent(&track);
}

void CellTips::OnHover(POINT point) {
    // The pointer may rest on the list while another window has the user's
    // attention, such as the one a double-click just opened: the tip, always
    // on top, would show over it.
    if (GetForegroundWindow() != GetAncestor(list_, GA_ROOT)) return;
    const Cell cell = CellAt(point);
    if (cell.row < 0 || cell == shown_) return;
    std::wstring text = tipText_ ? tipText_(cell.row, cell.column) : std::wstring();
    if (text.empty()) {
        text = ListView(list_).RowText(cell.row, cell.column);
        if (!IsCutShort(cell, text)) return;
    }
    text_ = text;
    TTTOOLINFOW tool = ToolOf(list_, text_.data());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // Over the cell's text, where the list would have drawn it whole.
    POINT corner{CellPlace(cell).left, CellPlace(cell).top};
    ClientToScreen(list_, &corner);
    SendMessageW(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(corner.x, corner.y));
    SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    shown_ = cell;
}

void CellTips::Hide() {
    if (shown_.row < 0) return;
    TTTOOLINFOW tool = ToolOf(list_, nullptr);
    SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    shown_ = {};
}

CellTips::Cell CellTips::CellAt(POINT point) const {
    LVHITTESTINFO hit{};
    hit.pt = point;
    if (SendMessageW(list_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 || !(hit.flags & LVHT_ONITEM))
        return {};
    return {hit.iItem, hit.iSubItem};
}

RECT CellTips::CellPlace(const Cell& cell) const {
    RECT place{};
    place.top = cell.column;
    place.left = LVIR_LABEL;
    SendMessageW(list_, LVM_GETSUBITEMRECT, cell.row, reinterpret_cast<LPARAM>(&place));
    return place;
}

// Cut short by its column's width, or by the list's edge where the column
// reaches past it.
bool CellTips::IsCutShort(const Cell& cell, const std::wstring& text) const {
    if (text.empty()) return false;
    const RECT place = CellPlace(cell);
    RECT client{};
    GetClientRect(list_, &client);
    const LONG seen = std::min(place.right, client.right) - std::max(place.left, client.left);
    return ListView(list_).StringWidth(text) + kTextPadding > seen;
}

}  // namespace win32
