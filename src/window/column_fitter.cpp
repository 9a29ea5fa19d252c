#include "window/column_fitter.h"

void ColumnFitter::Reset() { columns_.clear(); }

void ColumnFitter::FitAfterAdding(controls::ListView& list, int row) {
    const int count = list.ColumnCount();
    if (static_cast<int>(columns_.size()) != count) columns_.assign(static_cast<std::size_t>(count), Column{});
    for (int index = 0; index < count; ++index) {
        Column& column = columns_[static_cast<std::size_t>(index)];
        const int textWidth = list.StringWidth(list.RowText(row, index));
        if (column.padding < 0) {
            // Learn the control's own padding (icon, margins) from one real
            // autosize while this column is being fitted for the first time.
            list.AutoSizeColumn(index);
            column.padding = list.ColumnWidth(index) - textWidth;
            column.widest = list.ColumnWidth(index);
            continue;
        }
        const int width = textWidth + column.padding;
        if (width > column.widest) {
            column.widest = width;
            list.SetColumnWidth(index, width);
        } else if (list.ColumnWidth(index) != column.widest) {
            list.SetColumnWidth(index, column.widest);
        }
    }
    // No redraw of the whole list here: a column that changes width repaints
    // itself, and repainting every visible row after each added row is what
    // made long scans slow under Wine, for pixels that had not changed.
}
