#include "window/column_fitter.h"

#include <algorithm>

namespace ui {

void ColumnFitter::Reset() {
    for (Column& column : columns_) column.widest = -1;
}

int ColumnFitter::Padding(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return -1;
    return columns_[static_cast<std::size_t>(column)].padding;
}

void ColumnFitter::UsePadding(int column, int padding) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size()) return;
    columns_[static_cast<std::size_t>(column)].padding = padding;
}

void ColumnFitter::FitAfterAdding(win32::ListView& list, const std::vector<std::wstring>& entries, int firstColumn) {
    // Every message to the list costs a round trip under Wine, so what cannot
    // change while rows are being added (its columns, its font) is asked once.
    if (columns_.empty()) {
        columns_.assign(static_cast<std::size_t>(list.ColumnCount()), Column{});
        measureFont_ = list.Font();
        if (measureDc_ && measureFont_) SelectObject(measureDc_.get(), measureFont_);
    }
    const int count =
        static_cast<int>(std::min(columns_.size(), entries.size() + static_cast<std::size_t>(firstColumn)));
    for (int index = firstColumn; index < count; ++index) {
        Column& column = columns_[static_cast<std::size_t>(index)];
        const int textWidth = TextWidth(list, entries[static_cast<std::size_t>(index - firstColumn)]);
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

// The list measures a text (LVM_GETSTRINGWIDTH) by getting a DC of its own,
// selecting its font and releasing the DC again, a round trip to the window
// system each time. One memory DC that keeps the same font gives the same
// widths for a fraction of the cost.
int ColumnFitter::TextWidth(const win32::ListView& list, const std::wstring& text) {
    if (!measureFont_) return list.StringWidth(text);
    if (!measureDc_) {
        measureDc_.reset(CreateCompatibleDC(nullptr));
        if (!measureDc_) return list.StringWidth(text);
        SelectObject(measureDc_.get(), measureFont_);
    }
    SIZE extent{};
    if (!GetTextExtentPoint32W(measureDc_.get(), text.c_str(), lstrlenW(text.c_str()), &extent))
        return list.StringWidth(text);
    return extent.cx;
}

}  // namespace ui
