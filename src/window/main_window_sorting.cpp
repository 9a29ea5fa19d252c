// Sorting the extension list by a clicked column.
#include "window/main_window.h"

namespace {

struct SortContext {
    const RowSortKeys* keys;
    int column;
    RowSortKeys::Direction direction;
};

RowSortKeys::Direction DirectionOf(LONG sortOrder) {
    return sortOrder == 0 ? RowSortKeys::Direction::Ascending : RowSortKeys::Direction::Descending;
}

int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM context) {
    const auto& sort = *reinterpret_cast<const SortContext*>(context);
    return sort.keys->Compare(a, b, sort.column, sort.direction);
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
    SortContext context{&fileListSortKeys_, SortKey, DirectionOf(SortOrder)};
    lvwFile.SortRows(CompareRows, reinterpret_cast<LPARAM>(&context));
    lvwFile.ShowSortArrow(SortKey, SortOrder == 0);
}

// Where a new row goes: at the end while the list is unsorted, otherwise at
// its place in the order, found by halving so that a long scan stays fast.
int MainWindow::FileListInsertPosition(LPARAM row) const {
    int low = 0;
    int high = lvwFile.RowCount();
    if (!Sorted) return high;
    const RowSortKeys::Direction direction = DirectionOf(SortOrder);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fileListSortKeys_.Compare(lvwFile.RowData(middle), row, SortKey, direction) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}
