#include "window/file_list_pane.h"

#include <algorithm>
#include <utility>

#include "res/resource_ids.h"
#include "win32/redraw_pause.h"
#include "window/texts.h"

namespace ui {
namespace {

constexpr UINT_PTR kKeyWatchId = 1;

// The selected row of a single-selection list. It is nearly always the
// focused one, which the list finds at once; a search for the selected row
// goes through every row before it.
int SelectedRowOf(const win32::ListView& list) {
    const int focused = list.FocusedRow();
    if (focused >= 0 && list.IsRowSelected(focused)) return focused;
    return list.SelectedRow();
}

}  // namespace

bool FileListPane::Create(const ChildFactory& factory, FileListEvents& events) {
    events_ = &events;
    frame_ = factory.CreateFrame(text::kFileFrame, control_id::kFileFrame, factory.Pixels(layout::kFileFrame));
    list_ = win32::ListView(factory.Create(
        WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
        WS_EX_CLIENTEDGE, control_id::kFileList,
        factory.Pixels(layout::Inside(layout::kFileFrame, layout::kFileList))));
    return frame_ && list_.hwnd();
}

int FileListPane::SelectedRow() const { return SelectedRowOf(list_); }

void FileListPane::UseImages(const IconImages& images) {
    list_.SetSmallImageList(images.small.get());
    list_.SetNormalImageList(images.small.get());
}

void FileListPane::CreateTooltipAndKeyWatch(const ChildFactory& factory) {
    CreateTooltip(factory);
    // Key presses reach the list directly, so a subclass marks the time the
    // list spends handling one; selection changes inside it are the user's moves.
    if (list_.hwnd()) SetWindowSubclass(list_.hwnd(), KeyWatch, kKeyWatchId, reinterpret_cast<DWORD_PTR>(this));
}

void FileListPane::CreateTooltip(const ChildFactory& factory) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, factory.parent, nullptr,
                               factory.instance, nullptr);
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = factory.parent;
    tool.uId = reinterpret_cast<UINT_PTR>(list_.hwnd());
    tool.lpszText = const_cast<wchar_t*>(text::kFileListTooltip);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FileListPane::ShowColumns(const ChildFactory& factory) {
    list_.SetReportView();
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    const int width = factory.Pixels(layout::kFileColumnWidth);
    list_.AddColumn(text::kExtensionColumn, width);
    list_.AddColumn(text::kTypeNameColumn, width);
}

void FileListPane::Destroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
}

void FileListPane::Clear() {
    list_.DeleteAllRows();
    fitter_.Reset();
    rows_.Clear();
}

int FileListPane::AddRow(FileListRows::Row row) {
    const int position = rows_.Add(std::move(row), Order());
    // The list and the rows must agree position for position. The columns
    // are known, so the list is not asked for them per row.
    if (list_.InsertCallbackRow(position, kColumns) == position) return position;
    rows_.RemoveAt(position);
    return -1;
}

void FileListPane::SelectAndRevealLastRow() {
    const int last = list_.RowCount() - 1;
    if (last < 0) return;
    list_.SelectRow(last);
    list_.EnsureVisible(last);
}

void FileListPane::FitColumns(const std::wstring& extension, const std::wstring& typeName) {
    // The fitter takes the new row's texts as given rather than reading them back from the list.
    if (list_.RowCount() > 0) fitter_.FitAfterAdding(list_, {extension, typeName});
}

void FileListPane::SetEnabled(bool enabled) {
    if ((IsWindowEnabled(list_.hwnd()) != FALSE) == enabled) return;
    EnableWindow(list_.hwnd(), enabled ? TRUE : FALSE);
}

LRESULT FileListPane::OnNotify(const NMHDR& header) {
    switch (header.code) {
        case NM_CLICK:
        case NM_RCLICK:
            // The right button does the same as the left, as the tooltip invites.
            events_->OnRowChosen(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
            break;
        case NM_DBLCLK:
            events_->OnRowOpened(reinterpret_cast<const NMITEMACTIVATE&>(header).iItem);
            break;
        case NM_RETURN:
            events_->OnRowOpened(SelectedRowOf(list_));
            break;
        case LVN_ITEMCHANGED:
            OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
            break;
        case LVN_COLUMNCLICK:
            OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
            break;
        case LVN_GETDISPINFOW:
            // The list hands over the item it wants filled in.
            OnDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
            break;
    }
    return 0;
}

bool FileListPane::OnContextMenu(POINT screen) {
    int position = SelectedRowOf(list_);
    if (screen.x != -1 || screen.y != -1) {
        LVHITTESTINFO hit{};
        hit.pt = screen;
        ScreenToClient(list_.hwnd(), &hit.pt);
        position = ListView_HitTest(list_.hwnd(), &hit);
    } else if (position >= 0) {
        // From the keyboard the menu opens below the selected row's label,
        // where the user is looking.
        RECT label{};
        ListView_GetItemRect(list_.hwnd(), position, &label, LVIR_LABEL);
        screen = {label.left, label.bottom};
        ClientToScreen(list_.hwnd(), &screen);
    }
    return events_->OnContextMenu(position, screen);
}

// The pane follows the selection when the user moves it with the keyboard.
// Mouse clicks are shown by their click notification, and the scan's own
// selection of its last row is not the user's move.
void FileListPane::OnItemChanged(const NMLISTVIEW& change) {
    if (!keyboardMove_ || change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
    const bool nowSelected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
    if (nowSelected) events_->OnRowChosen(change.iItem);
}

// A click on a header sorts the list by that column; a click on the header
// of the column it is already keyed by reverses the order, even before the
// list was first sorted.
void FileListPane::OnColumnClick(int column) {
    if (sortColumn_ == column) {
        descending_ = !descending_;
    } else {
        sortColumn_ = column;
        descending_ = false;
    }
    sorted_ = true;
    Sort();
}

// Orders the rows and shows the order in the header. Once sorting is on,
// nothing switches it off again.
void FileListPane::Sort() {
    // The list keeps its selection and focus by position; they must stay on
    // the rows the user sees them on, wherever those rows move.
    const int selected = rows_.IdAt(SelectedRowOf(list_));
    const int focused = rows_.IdAt(list_.FocusedRow());
    {
        const win32::RedrawPause pause(list_);
        const int top = list_.TopRow();
        if (const auto order = Order()) rows_.Sort(*order);
        // Selecting one row of a single-selection list deselects the other, and
        // visits only that one; a deselection of every row would visit them all.
        if (selected >= 0) list_.SelectRow(rows_.PositionOf(selected));
        if (focused >= 0 && focused != selected) list_.FocusRow(rows_.PositionOf(focused));
        // Some list views scroll to a row that takes the focus. The list stays
        // where the user had it, showing the rows now at those places.
        list_.ScrollToTopRow(top);
    }
    list_.ShowSortArrow(sortColumn_, !descending_);
}

// The order new rows are kept in: none while the list is unsorted, so that
// they go to the end.
std::optional<FileListRows::Order> FileListPane::Order() const {
    if (!sorted_) return std::nullopt;
    return FileListRows::Order{sortColumn_,
                               descending_ ? RowSortKeys::Direction::Descending : RowSortKeys::Direction::Ascending};
}

// The list keeps no texts of its own and asks for a row's texts and icon,
// by the row's position, whenever it needs them.
void FileListPane::OnDisplayInfo(NMLVDISPINFOW& request) const {
    LVITEMW& item = request.item;
    // A row the pane does not know shows nothing, rather than whatever the
    // list's buffer held.
    static const FileListRows::Row kNoRow{{}, {}, I_IMAGENONE};
    const FileListRows::Row* found = rows_.At(item.iItem);
    const FileListRows::Row& row = found ? *found : kNoRow;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        static const std::wstring kNoText;
        const std::wstring& text = item.iSubItem == 0 ? row.extension : item.iSubItem == 1 ? row.typeName : kNoText;
        // The caller's buffer gets what fits, as a list that held the text would copy it.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(text.c_str(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = row.image;
}

LRESULT CALLBACK FileListPane::KeyWatch(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR self) {
    auto* pane = reinterpret_cast<FileListPane*>(self);
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR: {
            // Type-ahead search moves the selection on WM_CHAR.
            const bool outer = std::exchange(pane->keyboardMove_, true);
            const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
            pane->keyboardMove_ = outer;
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, KeyWatch, id);
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace ui
