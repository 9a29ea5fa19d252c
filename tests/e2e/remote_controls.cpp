#include "e2e/remote_controls.h"

#include <commctrl.h>

#include "e2e/remote_process.h"

namespace outside {

namespace {

constexpr std::size_t kTextCapacity = 65536;  // characters

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

}  // namespace

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result)) return 0;
    return static_cast<LRESULT>(result);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    std::vector<HWND> all;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&all));
    std::vector<HWND> matching;
    for (HWND child : all)
        if (lstrcmpiW(ClassOf(child).c_str(), className) == 0) matching.push_back(child);
    return matching;
}

std::wstring TextOf(HWND window) {
    const auto length = static_cast<std::size_t>(Send(window, WM_GETTEXTLENGTH));
    std::wstring text(length + 1, L'\0');
    const auto copied =
        static_cast<std::size_t>(Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

RECT ScreenRectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool Contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

HWND RemoteListView::header() const { return reinterpret_cast<HWND>(Send(list_, LVM_GETHEADER)); }

std::vector<std::wstring> RemoteListView::Headers() const {
    const HWND headerWindow = header();
    const int count = static_cast<int>(Send(headerWindow, HDM_GETITEMCOUNT));
    RemoteBuffer remote(process_, sizeof(HDITEMW) + kTextCapacity * sizeof(wchar_t));
    std::vector<std::wstring> texts;
    for (int column = 0; column < count; ++column) {
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = remote.at<wchar_t>(sizeof(HDITEMW));
        item.cchTextMax = static_cast<int>(kTextCapacity);
        const wchar_t nothing = L'\0';
        remote.Write(sizeof(HDITEMW), &nothing, sizeof nothing);
        remote.Write(0, &item, sizeof item);
        Send(headerWindow, HDM_GETITEMW, column, reinterpret_cast<LPARAM>(remote.address()));
        std::wstring text(kTextCapacity, L'\0');
        remote.Read(sizeof(HDITEMW), text.data(), text.size() * sizeof(wchar_t));
        text.resize(text.find(L'\0'));
        texts.push_back(text);
    }
    return texts;
}

int RemoteListView::RowCount() const { return static_cast<int>(Send(list_, LVM_GETITEMCOUNT)); }

namespace {

// One row's text in one column, through a buffer inside the list's process.
std::wstring CellThrough(const RemoteBuffer& remote, HWND list, int row, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = remote.at<wchar_t>(sizeof(LVITEMW));
    item.cchTextMax = static_cast<int>(kTextCapacity);
    remote.Write(0, &item, sizeof item);
    const auto length =
        static_cast<std::size_t>(Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.address())));
    std::wstring text(length, L'\0');
    if (length) remote.Read(sizeof(LVITEMW), text.data(), length * sizeof(wchar_t));
    return text;
}

}  // namespace

std::wstring RemoteListView::Cell(int row, int column) const {
    RemoteBuffer remote(process_, sizeof(LVITEMW) + kTextCapacity * sizeof(wchar_t));
    return CellThrough(remote, list_, row, column);
}

std::vector<std::vector<std::wstring>> RemoteListView::Rows(int columns) const {
    RemoteBuffer remote(process_, sizeof(LVITEMW) + kTextCapacity * sizeof(wchar_t));
    const int count = RowCount();
    std::vector<std::vector<std::wstring>> rows(count);
    for (int row = 0; row < count; ++row)
        for (int column = 0; column < columns; ++column) rows[row].push_back(CellThrough(remote, list_, row, column));
    return rows;
}

int RemoteListView::SelectedRow() const {
    return static_cast<int>(Send(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

RECT RemoteListView::RowLabelOnScreen(int row) const {
    RemoteBuffer remote(process_, sizeof(RECT));
    RECT rect{};
    rect.left = LVIR_LABEL;
    remote.Write(0, &rect, sizeof rect);
    Send(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.address()));
    remote.Read(0, &rect, sizeof rect);
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT RemoteListView::HeaderItemOnScreen(int column) const {
    const HWND headerWindow = header();
    RemoteBuffer remote(process_, sizeof(RECT));
    RECT rect{};
    remote.Write(0, &rect, sizeof rect);
    Send(headerWindow, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(remote.address()));
    remote.Read(0, &rect, sizeof rect);
    MapWindowPoints(headerWindow, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int RemoteListView::HeaderSortArrow(int column) const {
    RemoteBuffer remote(process_, sizeof(HDITEMW));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    remote.Write(0, &item, sizeof item);
    Send(header(), HDM_GETITEMW, column, reinterpret_cast<LPARAM>(remote.address()));
    remote.Read(0, &item, sizeof item);
    if (item.fmt & HDF_SORTUP) return 1;
    if (item.fmt & HDF_SORTDOWN) return -1;
    return 0;
}

void RemoteListView::ScrollIntoView(int row) const { Send(list_, LVM_ENSUREVISIBLE, row, FALSE); }

int StatusPartCount(HWND statusBar) { return static_cast<int>(Send(statusBar, SB_GETPARTS)); }

std::wstring StatusPartText(HANDLE process, HWND statusBar, int part) {
    const auto length = static_cast<std::size_t>(LOWORD(Send(statusBar, SB_GETTEXTLENGTHW, part)));
    RemoteBuffer remote(process, (length + 1) * sizeof(wchar_t));
    Send(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote.address()));
    std::wstring text(length, L'\0');
    if (length) remote.Read(0, text.data(), length * sizeof(wchar_t));
    return text;
}

std::vector<MenuItem> MenuItems(HMENU menu) {
    std::vector<MenuItem> items;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 256;
        if (!GetMenuItemInfoW(menu, position, TRUE, &info)) continue;
        items.push_back({text, info.wID, (info.fState & MFS_DISABLED) == 0, info.hSubMenu != nullptr});
    }
    return items;
}

}  // namespace outside
