#include "window/file_list_pane.h"

#include <algorithm>
#include <utility>

#include "res/resource_ids.h"
#include "win32/redraw_pause.h"
#include "window/row_copy.h"
#include "window/texts.h"

namespace ui {
namespace {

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

void FileListPane::UseImages(const IconImages& images) {
    list_.SetSmallImageList(images.small.get());
    list_.SetNormalImageList(images.small.get());
}

void FileListPane::CreateTooltipAndKeyWatch(const ChildFactory& factory) {
    CreateTooltip(factory);
    if (!subclass_.Attach(list_.hwnd())) return;
    cellTips_.Attach(subclass_, list_.hwnd(), factory.instance);
    // A changed row's mark stands for its changes, which its tip says.
    cellTips_.SetTipText([this](int position, int column) {
        const FileListRows::Row* row = rows_.At(position);
        return row && column == kMarkColumn && markColumnShown_ ? row->markTip : std::wstring();
    });
    paint_.Attach(subclass_);
    // Key presses reach the list directly, so the subclass marks the time the
    // list spends handling one; selection changes inside it are the user's moves.
    subclass_.AddWatcher(*this);
}

void FileListPane::CreateTooltip(const ChildFactory& factory) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, factory.parent, nullptr,
                               factory.instance, nullptr);
    if (!tooltip_) return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The list's subclass hands the tooltip the mouse messages it needs.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = factory.parent;
    tool.uId = reinterpret_cast<UINT_PTR>(list_.hwnd());
    tool.lpszText = const_cast<wchar_t*>(text::kFileListTooltip);
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FileListPane::HideTips() {
    HideInvitation();
    cellTips_.Hide();
}

void FileListPane::HideInvitation() {
    if (tooltip_) SendMessageW(tooltip_, TTM_POP, 0, 0);
}

// While a cell's tip shows, the invitation is switched off altogether: a
// wait it began before, on a click say, would otherwise end in it showing
// beside the cell's tip.
void FileListPane::SwitchInvitation(bool on) {
    if (!tooltip_ || invitationOn_ == on) return;
    invitationOn_ = on;
    SendMessageW(tooltip_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

void FileListPane::ShowColumns(const ChildFactory& factory) {
    list_.SetReportView();
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER | LVS_EX_SUBITEMIMAGES);
    const int width = factory.Pixels(layout::kFileColumnWidth);
    list_.AddColumn(text::kExtensionColumn, width);
    list_.AddColumn(text::kTypeNameColumn, width);
    // Until they are filled the added columns are as wide as their headers.
    int column = kColumns;
    for (const wchar_t* header : {text::kApplicationColumn, text::kSourceColumn, text::kProblemsColumn}) {
        list_.AddColumn(header, width);
        ListView_SetColumnWidth(list_.hwnd(), column, LVSCW_AUTOSIZE_USEHEADER);
        headerWidths_[column - kColumns] = list_.ColumnWidth(column);
        ++column;
    }
}

void FileListPane::Destroy() {
    if (tooltip_) DestroyWindow(tooltip_);
    tooltip_ = nullptr;
}

void FileListPane::Clear() {
    waitingRows_.clear();
    list_.DeleteAllRows();
    EndComparison();
    fitter_.Reset();
    rows_.Clear();
    openersFilled_ = false;
    for (int column = kColumns; column < kAllColumns; ++column)
        if (list_.ColumnWidth(column) != headerWidths_[column - kColumns])
            list_.SetColumnWidth(column, headerWidths_[column - kColumns]);
}

int FileListPane::AddRow(FileListRows::Row row) {
    const int position = rows_.Add(std::move(row), Order());
    if (position < 0) return -1;  // kept, but not among the rows shown
    // The list and the rows must agree position for position. The columns
    // are known, so the list is not asked for them per row.
    if (list_.InsertCallbackRow(position, ShownColumns()) == position) return position;
    rows_.RemoveAt(position);
    return -1;
}

void FileListPane::ShowWaitingRows() {
    if (waitingRows_.empty()) return;
    std::vector<FileListRows::Row> rows;
    rows.swap(waitingRows_);
    // Told not to redraw, the list neither paints nor fits its scroll bars
    // after every row; it does both once when told to again.
    SendMessageW(list_.hwnd(), WM_SETREDRAW, FALSE, 0);
    std::size_t fitted = 0;
    if (!fitter_.KnowsPadding()) {
        // The control measures the first row it is fitted for, and every
        // other row it holds by then: that first row alone.
        AddRow(rows.front());
        FitColumns(rows.front().extension, rows.front().typeName);
        fitted = 1;
    }
    for (std::size_t index = fitted; index < rows.size(); ++index) AddRow(rows[index]);
    // Told to redraw again, the list fits its scroll bars and draws them at
    // once; here they are drawn with everything else, by the paint that
    // scrolling the last row into view makes.
    win32::StopDrawing(list_.hwnd());
    SendMessageW(list_.hwnd(), WM_SETREDRAW, TRUE, 0);
    win32::DrawAgainUnpainted(list_.hwnd());
    RedrawWindow(list_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    // The header paints again only when a column's width changes, which
    // marks it for painting. A width set while the list was not drawing left
    // no mark; the widths set from here on do.
    if (fitted > 0) RedrawWindow(ListView_GetHeader(list_.hwnd()), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    for (std::size_t index = fitted; index < rows.size(); ++index)
        FitColumns(rows[index].extension, rows[index].typeName);
    // Only now does the list know how far it scrolls.
    SelectAndRevealLastRow();
}

void FileListPane::SelectAndRevealLastRow() {
    const int last = list_.RowCount() - 1;
    if (last >= 0) SelectAndReveal(last);
}

void FileListPane::SelectAndReveal(int position) {
    list_.SelectRow(position);
    list_.EnsureVisible(position);
}

int FileListPane::SelectedRow() const { return SelectedRowOf(list_); }

void FileListPane::FitColumns(const std::wstring& extension, const std::wstring& typeName) {
    // The fitter takes the new row's texts as given rather than reading them back from the list.
    if (list_.RowCount() > 0) fitter_.FitAfterAdding(list_, {extension, typeName});
}

// Paused, a column's width set the first time moves no scroll bar and
// paints nothing at once: that took some 50 ms under Wine.
void FileListPane::SetOpeners(std::vector<std::pair<int, FileListRows::Opener>> openers) {
    if (openers.empty()) return;
    const win32::RedrawPause pause(list_);
    for (auto& [id, opener] : openers) SetOpener(id, std::move(opener));
}

void FileListPane::SetOpener(int id, FileListRows::Opener opener) {
    const std::wstring problems = ProblemsText(opener);
    std::vector<std::wstring> entries{opener.application, opener.source, problems};
    if (!rows_.SetOpener(id, std::move(opener)) || list_.RowCount() == 0) return;
    LearnAddedPaddings();
    fitter_.FitAfterAdding(list_, entries, kColumns);
}

// The added columns are first fitted when every row is in: learning their
// padding by an autosize, as the designed ones do on the scan's first row,
// would measure every row, long enough to leave the window unanswered. They
// are text cells as the type name is, the program's with its icon before.
void FileListPane::LearnAddedPaddings() {
    const int text = fitter_.Padding(1);
    if (text < 0 || fitter_.Padding(kColumns) >= 0) return;
    int iconWidth = 0, iconHeight = 0;
    if (const HIMAGELIST icons = ListView_GetImageList(list_.hwnd(), LVSIL_SMALL))
        ImageList_GetIconSize(icons, &iconWidth, &iconHeight);
    fitter_.UsePadding(kColumns, text + iconWidth + kIconGap);
    for (int column = kColumns + 1; column < kAllColumns; ++column) fitter_.UsePadding(column, text);
}

bool FileListPane::OpenersFilled() {
    openersFilled_ = true;
    if (!sorted_ || sortColumn_ < kColumns) return false;
    Sort();
    return true;
}

std::wstring FileListPane::ProblemsText(const FileListRows::Opener& opener) {
    return opener.problems > 0 ? std::to_wstring(opener.problems) : std::wstring();
}

void FileListPane::SetEnabled(bool enabled) {
    if ((IsWindowEnabled(list_.hwnd()) != FALSE) == enabled) return;
    EnableWindow(list_.hwnd(), enabled ? TRUE : FALSE);
    // The list repaints its rows in their new look, but neither its scroll
    // bars nor its header, which would keep showing the state it left.
    RedrawWindow(list_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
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
        case LVN_KEYDOWN:
            OnKeyDown(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey);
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

// Ctrl+C copies the selected row: its extension and type name.
void FileListPane::OnKeyDown(WORD virtualKey) {
    if (IsCopyKey(virtualKey)) CopySelectedRows(list_, kColumns);
}

// A click on a header sorts the list by that column; a click on the header
// of the column it is already keyed by reverses the order, even before the
// list was first sorted. The marks of a comparison are not an order: the
// filter gathers the marked rows.
void FileListPane::OnColumnClick(int column) {
    if (column >= kAllColumns) return;
    if (sortColumn_ == column) {
        descending_ = !descending_;
    } else {
        sortColumn_ = column;
        descending_ = false;
    }
    sorted_ = true;
    // Rows a running scan found go in first, and are sorted with the rest.
    ShowWaitingRows();
    if (column >= kColumns && !openersFilled_) {
        list_.ShowSortArrow(sortColumn_, !descending_);
        events_->OnSortWaiting();
        return;
    }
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
    static const FileListRows::Row kNoRow = [] {
        FileListRows::Row none;
        none.image = I_IMAGENONE;
        return none;
    }();
    const FileListRows::Row* found = rows_.At(item.iItem);
    const FileListRows::Row& row = found ? *found : kNoRow;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        std::wstring problems, mark;
        const std::wstring* texts[kAllColumns + 1] = {&row.extension,     &row.typeName, &row.opener.application,
                                                      &row.opener.source, &problems,     &mark};
        if (item.iSubItem == kAllColumns - 1) problems = ProblemsText(row.opener);
        if (item.iSubItem == kMarkColumn) mark = MarkText(row.mark);
        static const std::wstring kNoText;
        const std::wstring& text =
            item.iSubItem >= 0 && item.iSubItem < ShownColumns() ? *texts[item.iSubItem] : kNoText;
        // The caller's buffer gets what fits, as a list that held the text would copy it.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(text.c_str(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = row.image;
    // The program's own icon beside its name; none until the row is filled.
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == kColumns)
        item.iImage = row.opener.filled ? row.opener.image : I_IMAGENONE;
}

void FileListPane::ShowComparison(const SnapshotComparison& comparison) {
    ShowWaitingRows();
    const int selected = rows_.IdAt(SelectedRowOf(list_));
    rows_.ClearMarks(Order());
    for (int id = 0; id < rows_.AddedCount(); ++id) {
        const FileListRows::Row* row = rows_.WithId(id);
        if (!row) continue;
        const auto found = comparison.marks.find(row->extension);
        if (found != comparison.marks.end()) rows_.SetMark(id, found->second.kind, found->second.tip);
    }
    for (const FileListRows::Row& row : comparison.removedRows) rows_.Add(row, Order());
    if (!markColumnShown_) {
        list_.AddColumn(text::kSnapshotColumn, 0);
        markColumnShown_ = true;
    }
    RefillList(selected);
    for (const FileListRows::Row& row : comparison.removedRows) FitColumns(row.extension, row.typeName);
    FitMarkColumn();
}

// As wide as its widest mark, and its header. Told to fit the header, the
// last column would take what room the list has left, which the columns
// before it have taken already.
void FileListPane::FitMarkColumn() {
    ListView_SetColumnWidth(list_.hwnd(), kMarkColumn, LVSCW_AUTOSIZE);
    // The header leaves three edges' width either side of its text.
    const int header = list_.StringWidth(text::kSnapshotColumn) + 6 * GetSystemMetrics(SM_CXEDGE);
    if (list_.ColumnWidth(kMarkColumn) < header) list_.SetColumnWidth(kMarkColumn, header);
}

void FileListPane::ShowOnlyMarked(bool on) {
    if (!markColumnShown_ || rows_.ShowsOnlyMarked() == on) return;
    const int selected = rows_.IdAt(SelectedRowOf(list_));
    rows_.ShowOnlyMarked(on, Order());
    RefillList(selected);
}

// Called with the list emptied already: the designed columns and the three added ones remain.
void FileListPane::EndComparison() {
    if (!markColumnShown_) return;
    ListView_DeleteColumn(list_.hwnd(), kMarkColumn);
    markColumnShown_ = false;
}

void FileListPane::RefillList(int selectedId) {
    {
        const win32::RedrawPause pause(list_);
        list_.DeleteAllRows();
        for (int position = 0; position < rows_.Count(); ++position) list_.InsertCallbackRow(position, ShownColumns());
    }
    const int position = rows_.PositionOf(selectedId);
    if (position >= 0) SelectAndReveal(position);
}

const wchar_t* FileListPane::MarkText(FileListRows::Mark mark) {
    switch (mark) {
        case FileListRows::Mark::Added:
            return text::kAddedMark;
        case FileListRows::Mark::Removed:
            return text::kRemovedMark;
        case FileListRows::Mark::Changed:
            return text::kChangedMark;
        case FileListRows::Mark::None:
            break;
    }
    return L"";
}

bool FileListPane::OnControlMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            // A cell's whole text says more than the invitation: one tip at a time.
            SwitchInvitation(!cellTips_.IsShowing());
            if (tooltip_ && invitationOn_) {
                MSG relayed{list, message, wParam, lParam, 0, {}};
                SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
            }
            return false;
        case WM_MOUSEHOVER:
            // The cell tips have seen the rest before this, and may just have shown one.
            if (cellTips_.IsShowing()) SwitchInvitation(false);
            return false;
        case WM_KEYDOWN:
        case WM_CHAR: {
            // Type-ahead search moves the selection on WM_CHAR.
            const bool outer = std::exchange(keyboardMove_, true);
            result = subclass_.CallControl(message, wParam, lParam);
            keyboardMove_ = outer;
            return true;
        }
    }
    return false;
}

}  // namespace ui
