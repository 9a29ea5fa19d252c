#include "window/row_search.h"

#include <windows.h>

namespace ui {
namespace {

std::wstring Folded(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::optional<int> FindRow(const RowSearch& search, int rowCount, int start, const RowCell& cell) {
    if (search.text.empty() || rowCount <= 0) return std::nullopt;
    const std::wstring wanted = search.matchCase ? search.text : Folded(search.text);
    auto matches = [&](int row) {
        for (int column = 0; column < 2; ++column) {
            const std::wstring text = search.matchCase ? cell(row, column) : Folded(cell(row, column));
            if (text.find(wanted) != std::wstring::npos) return true;
        }
        return false;
    };
    if (start < 0 || start >= rowCount) start = search.forward ? rowCount - 1 : 0;
    const int step = search.forward ? 1 : -1;
    for (int tried = 1; tried <= rowCount; ++tried) {
        const int row = ((start + step * tried) % rowCount + rowCount) % rowCount;
        if (matches(row)) return row;
    }
    return std::nullopt;
}

}  // namespace ui
