#pragma once
// Keeps every column of a list as wide as its widest entry while rows are
// added, at a constant cost per row. Fitting a column with LVSCW_AUTOSIZE
// measures every row again, which makes a long scan quadratic; here each new
// entry is measured once and a column only grows when the entry is wider.
#include <string>
#include <vector>

#include "win32/unique_handle.h"
#include "win32/controls.h"

namespace ui {

class ColumnFitter {
public:
    // Forgets all widths, for a list that has just been emptied. What the
    // control adds to a text's width stays known: it is the control's own.
    void Reset();
    // Whether that padding is known; until then the first row fitted is
    // measured by the control itself, together with every row it holds.
    bool KnowsPadding() const { return !columns_.empty(); }
    // What the control adds to an entry of the column, -1 until known.
    int Padding(int column) const;
    // Takes a column's padding as known, so that no autosize over every row
    // learns it: for a column first fitted when the list is already long.
    void UsePadding(int column, int padding);
    // Fits every column after a row with these texts, one per column from
    // the first column given, was added or filled in. The result is the
    // width LVSCW_AUTOSIZE would give.
    void FitAfterAdding(win32::ListView& list, const std::vector<std::wstring>& entries, int firstColumn = 0);

private:
    int TextWidth(const win32::ListView& list, const std::wstring& text);

    struct Column {
        int padding = -1;  // what the control adds to an entry's text width; -1 until measured
        int widest = -1;   // width of the widest entry so far
    };
    std::vector<Column> columns_;
    win32::UniqueMemoryDc measureDc_;  // holds the list's font, for measuring entries
    HFONT measureFont_ = nullptr;
};

}  // namespace ui
