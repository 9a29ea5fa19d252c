// Sorting the extension list by a clicked column.
#include "window/main_window.h"
#include "window/redraw_pause.h"

namespace {

// The selected row of a single-selection list. It is nearly always the
// focused one, which the list finds at once; a search for the selected row
// goes through every row before it.
int SelectedRowOf(const controls::ListView& list) {
    const int focused = list.FocusedRow();
    if (focused >= 0 && list.IsRowSelected(focused)) return focused;
    return list.SelectedRow();
}

}  // namespace

// A click on a header sorts the list by that column; a click on the header
// of the column it is already keyed by reverses the order, even before the
// list was first sorted.
void MainWindow::OnFileListColumnClick(int column) {
    lSortCol = column;  // the header's 0-based number
    if (static_cast<LONG>(SortKey) == lSortCol) {
        SortOrder = SortOrder == 0 ? 1 : 0;
    } else {
        SortKey = static_cast<SHORT>(lSortCol);
        SortOrder = 0;
    }
    Sorted = true;
    SortFileList();
}

// Orders the rows by the sort settings and shows the order in the header.
// Once sorting is on, nothing switches it off again.
void MainWindow::SortFileList() {
    // The list keeps its selection and focus by position; they must stay on
    // the rows the user sees them on, wherever those rows move.
    const int selected = fileListRows_.IdAt(SelectedRowOf(lvwFile));
    const int focused = fileListRows_.IdAt(lvwFile.FocusedRow());
    {
        const RedrawPause pause(lvwFile);
        const int top = lvwFile.TopRow();
        if (const auto order = FileListOrder()) fileListRows_.Sort(*order);
        // Selecting one row of a single-selection list deselects the other, and
        // visits only that one; a deselection of every row would visit them all.
        if (selected >= 0) lvwFile.SelectRow(fileListRows_.PositionOf(selected));
        if (focused >= 0 && focused != selected) lvwFile.FocusRow(fileListRows_.PositionOf(focused));
        // Some list views scroll to a row that takes the focus. The list stays
        // where the user had it, showing the rows now at those places.
        lvwFile.ScrollToTopRow(top);
    }
    lvwFile.ShowSortArrow(SortKey, SortOrder == 0);
}

// The order new rows are kept in: none while the list is unsorted, so that
// they go to the end.
std::optional<FileListRows::Order> MainWindow::FileListOrder() const {
    if (!Sorted) return std::nullopt;
    return FileListRows::Order{SortKey,
                               SortOrder == 0 ? RowSortKeys::Direction::Ascending : RowSortKeys::Direction::Descending};
}
