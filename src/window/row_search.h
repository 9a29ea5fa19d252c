#pragma once
// 查找: the next row, after or before the current one, whose extension or
// type name holds the text searched for.
#include <functional>
#include <optional>
#include <string>

namespace ui {

struct RowSearch {
    std::wstring text;
    bool forward = true;
    bool matchCase = false;
};

// A row's extension (column 0) or type name (column 1), by row number.
using RowCell = std::function<std::wstring(int row, int column)>;

// The first matching row after the start row going forward, or before it
// going back, wrapping round the end of the list; the start row itself is
// tried last. A start of -1 (no current row) begins at the first row going
// forward and at the last going back. Nothing for an empty text or no match.
std::optional<int> FindRow(const RowSearch& search, int rowCount, int start, const RowCell& cell);

}  // namespace ui
