/*
 * Each maker picks a window class and styles and hands them to one shared call, which adds the
 * child styles, identifier and font. Places are pixels in the parent's client area; a null handle
 * means the control was not made.
 */
#include "window/child_factory.h"

#include <commctrl.h>

#include "win32/unique_handle.h"

namespace ui {

HWND ChildFactory::Create(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                          const RECT& place) const {
    // For a child window the menu argument carries its identifier, by which GetDlgItem finds it.
    HWND child = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

HWND ChildFactory::CreateFrame(const wchar_t* caption, int id, const RECT& place) const {
    return Create(WC_BUTTONW, caption, WS_VISIBLE | BS_GROUPBOX, 0, id, place);
}

HWND ChildFactory::CreateTextBox(int id, const RECT& place) const {
    return Create(WC_EDITW, L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, id, place);
}

HWND ChildFactory::CreateLabel(const wchar_t* caption, int id, const RECT& place) const {
    RECT fitted = place;
    win32::WindowDc screen(nullptr);
    win32::SelectedObject selected(screen.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    // At left 72, top 24, a caption measuring 36 by 12 ends at 108 and 36; if measuring fails, the
    // given size stands.
    if (GetTextExtentPoint32W(screen.get(), caption, lstrlenW(caption), &extent)) {
        fitted.right = fitted.left + extent.cx;
        fitted.bottom = fitted.top + extent.cy;
    }
    // SS_NOPREFIX draws an ampersand as itself, just as the measurement counted it.
    return Create(WC_STATICW, caption, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, id, fitted);
}

}  // namespace ui
