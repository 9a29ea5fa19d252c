#pragma once
// Which column a list window's rows are ordered by, and which way: a click
// on a header orders them by its column, a click on the same header again
// reverses the order. The list's header shows it with its arrow.
#include "win32/controls.h"

namespace ui {

class ListSortOrder {
public:
    void Click(int column) {
        ascending_ = column == column_ ? !ascending_ : true;
        column_ = column;
    }
    int column() const { return column_; }
    bool ascending() const { return ascending_; }
    void ShowOn(win32::ListView& list) const { list.ShowSortArrow(column_, ascending_); }

private:
    int column_ = -1;  // none yet
    bool ascending_ = true;
};

}  // namespace ui
