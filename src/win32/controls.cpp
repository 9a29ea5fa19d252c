#include "win32/controls.h"

#include <usp10.h>

#include <algorithm>
#include <climits>
#include <cwchar>

#include <vector>

namespace win32 {

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

void StopDrawing(HWND control) { DefWindowProcW(control, WM_SETREDRAW, FALSE, 0); }

void DrawAgain(HWND control) {
    DefWindowProcW(control, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void DrawAgainUnpainted(HWND control) { DefWindowProcW(control, WM_SETREDRAW, TRUE, 0); }

ScrollBarLook ScrollBarLookOf(HWND window, int bar) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    ScrollBarLook look;
    look.shown = (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (!look.shown) return look;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (GetScrollInfo(window, bar, &info)) {
        look.min = info.nMin;
        look.max = info.nMax;
        look.page = static_cast<int>(info.nPage);
        look.position = info.nPos;
    }
    return look;
}

namespace {

bool RunsUnderWine() {
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// What a font may position as a mark: a combining mark (a vowel sign or a
// nonspacing mark that is no letter of its own; a precomposed "é" is a
// letter that holds one), or a modifier letter (ʰ, ˈ, ˤ), which the fonts
// Wine finds attach as marks.
bool MayBePositionedAsMark(wchar_t c) {
    if (c < 0x80) return false;
    if ((c >= 0x02B0 && c <= 0x02FF) || (c >= 0x1D2C && c <= 0x1D6A) || (c >= 0x1D9B && c <= 0x1DBF) ||
        (c >= 0xA700 && c <= 0xA721))
        return true;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE3, &c, 1, &type) && (type & (C3_NONSPACING | C3_VOWELMARK)) && !(type & C3_ALPHA);
}

std::wstring CodeOf(wchar_t c) {
    wchar_t code[8] = {};
    swprintf(code, 8, L"U+%04X", static_cast<unsigned>(c));
    return code;
}

// One line of a box: the box shapes each run of one script on its own, as
// itemized here.
void AppendShowableLine(std::wstring_view line, std::wstring& shown) {
    const int length = static_cast<int>(line.size());
    std::vector<SCRIPT_ITEM> items(line.size() + 2);
    int count = 0;
    if (line.empty() ||
        FAILED(ScriptItemize(line.data(), length, length + 1, nullptr, nullptr, items.data(), &count))) {
        shown.append(line);
        return;
    }
    for (int item = 0; item < count; ++item) {
        const int end = items[item + 1].iCharPos;
        int at = items[item].iCharPos;
        for (; at < end && MayBePositionedAsMark(line[at]); ++at) shown += CodeOf(line[at]);
        shown.append(line.substr(at, end - at));
    }
}

}  // namespace

std::wstring ShowableInEditBox(std::wstring_view text) {
    if (!RunsUnderWine() || text.size() > static_cast<std::size_t>(INT_MAX - 2)) return std::wstring(text);
    std::wstring shown;
    shown.reserve(text.size());
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(L"\r\n", begin), text.size());
        AppendShowableLine(text.substr(begin, end - begin), shown);
        if (end == text.size()) break;
        shown += text[end];
        begin = end + 1;
    }
    return shown;
}

void SetWindowTextIfChanged(HWND window, const std::wstring& text) {
    if (WindowText(window) != text) SetWindowTextW(window, text.c_str());
}

void ListView::SetReportView() {
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | LVS_REPORT);
}

void ListView::SetExtendedStyle(DWORD style) { ListView_SetExtendedListViewStyle(window_, style); }
void ListView::SetSmallImageList(HIMAGELIST list) { ListView_SetImageList(window_, list, LVSIL_SMALL); }
void ListView::SetNormalImageList(HIMAGELIST list) { ListView_SetImageList(window_, list, LVSIL_NORMAL); }

int ListView::AddColumn(const std::wstring& text, int width) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<int>(SendMessageW(window_, LVM_INSERTCOLUMNW, ColumnCount(), reinterpret_cast<LPARAM>(&column)));
}

int ListView::ColumnCount() const {
    const HWND header = ListView_GetHeader(window_);
    return header ? Header_GetItemCount(header) : 0;
}

int ListView::ColumnWidth(int column) const { return ListView_GetColumnWidth(window_, column); }
void ListView::SetColumnWidth(int column, int width) { ListView_SetColumnWidth(window_, column, width); }
void ListView::AutoSizeColumn(int column) { ListView_SetColumnWidth(window_, column, LVSCW_AUTOSIZE); }

std::wstring ListView::ColumnText(int column) const {
    wchar_t buffer[260] = {};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = buffer;
    info.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(window_, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
    return buffer;
}

int ListView::AddRow(const std::wstring& text) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = RowCount();
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<int>(SendMessageW(window_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListView::InsertCallbackRow(int position, int columns) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = position;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    const int row = static_cast<int>(SendMessageW(window_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A column without a text of its own would be asked for as the first one.
    for (int column = 1; row >= 0 && column < columns; ++column) {
        LVITEMW subItem{};
        subItem.iSubItem = column;
        subItem.pszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(window_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&subItem));
    }
    return row;
}

bool ListView::SetSubItem(int row, int column, const std::wstring& text) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return SendMessageW(window_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)) != FALSE;
}

int ListView::RowCount() const { return ListView_GetItemCount(window_); }

std::wstring ListView::RowText(int row, int column) const {
    // The control copies at most the capacity it is given, so grow until the text fits.
    std::vector<wchar_t> buffer(256);
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = static_cast<int>(buffer.size());
        const auto copied =
            static_cast<std::size_t>(SendMessageW(window_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item)));
        if (copied + 1 < buffer.size() || buffer.size() >= (1u << 20)) return std::wstring(buffer.data(), copied);
        buffer.resize(buffer.size() * 4);
    }
}

int ListView::RowImage(int row) const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(window_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

void ListView::DeleteAllRows() { ListView_DeleteAllItems(window_); }

void ListView::DeleteRowsFrom(int row) {
    if (row <= 0) {
        DeleteAllRows();
        return;
    }
    // From the end, so that no row moves up before it goes.
    for (int last = RowCount() - 1; last >= row; --last) ListView_DeleteItem(window_, last);
}

void ListView::ClearSelection() { ListView_SetItemState(window_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED); }

int ListView::TopRow() const { return ListView_GetTopIndex(window_); }

void ListView::ScrollToTopRow(int row) {
    const int rows = row - TopRow();
    RECT first{};
    if (rows == 0 || !ListView_GetItemRect(window_, 0, &first, LVIR_BOUNDS)) return;
    // A report view scrolls by whole rows, given in pixels.
    ListView_Scroll(window_, 0, rows * (first.bottom - first.top));
}

void ListView::ScrollToLeftEdge() {
    // A report view scrolls sideways in pixels, and its scroll position is in pixels too.
    const ScrollBarLook horizontal = ScrollBarLookOf(window_, SB_HORZ);
    if (horizontal.position > 0) ListView_Scroll(window_, -horizontal.position, 0);
}

void ListView::ShowSortArrow(int column, bool ascending) {
    const HWND header = ListView_GetHeader(window_);
    const int count = header ? Header_GetItemCount(header) : 0;
    for (int index = 0; index < count; ++index) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        if (!Header_GetItem(header, index, &item)) continue;
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (index == column) format |= ascending ? HDF_SORTUP : HDF_SORTDOWN;
        if (format == item.fmt) continue;
        item.fmt = format;
        Header_SetItem(header, index, &item);
    }
}

void ListView::SelectRow(int row) {
    ListView_SetItemState(window_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int ListView::SelectedRow() const { return NextSelectedRow(-1); }
int ListView::NextSelectedRow(int after) const { return ListView_GetNextItem(window_, after, LVNI_SELECTED); }
void ListView::FocusRow(int row) { ListView_SetItemState(window_, row, LVIS_FOCUSED, LVIS_FOCUSED); }
int ListView::FocusedRow() const { return ListView_GetNextItem(window_, -1, LVNI_FOCUSED); }
bool ListView::IsRowSelected(int row) const {
    return (ListView_GetItemState(window_, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}
void ListView::EnsureVisible(int row) { ListView_EnsureVisible(window_, row, FALSE); }

int ListView::StringWidth(const std::wstring& text) const {
    return static_cast<int>(SendMessageW(window_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

HFONT ListView::Font() const { return reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)); }

void ListView::Redraw() { InvalidateRect(window_, nullptr, FALSE); }

void StatusBar::SetPanelEdges(const int* edges, int count) {
    SendMessageW(window_, SB_SETPARTS, count, reinterpret_cast<LPARAM>(edges));
}

void StatusBar::SetPanelText(int panel, const std::wstring& text) {
    SendMessageW(window_, SB_SETTEXTW, panel - 1, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring StatusBar::PanelText(int panel) const {
    const auto length = LOWORD(SendMessageW(window_, SB_GETTEXTLENGTHW, panel - 1, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(window_, SB_GETTEXTW, panel - 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void ProgressBar::SetRange(int minimum, int maximum) { SendMessageW(window_, PBM_SETRANGE32, minimum, maximum); }
void ProgressBar::SetValue(int value) { SendMessageW(window_, PBM_SETPOS, value, 0); }
int ProgressBar::Value() const { return static_cast<int>(SendMessageW(window_, PBM_GETPOS, 0, 0)); }

}  // namespace win32
