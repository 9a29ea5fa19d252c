#include "window/row_copy.h"

#include "win32/clipboard.h"

namespace ui {

bool IsCopyKey(WORD virtualKey) {
    const auto down = [](int key) { return GetKeyState(key) < 0; };
    return virtualKey == 'C' && down(VK_CONTROL) && !down(VK_MENU) && !down(VK_SHIFT);
}

std::wstring SelectedRowsText(const win32::ListView& list, int columns) {
    std::wstring text;
    for (int row = list.NextSelectedRow(-1); row >= 0; row = list.NextSelectedRow(row)) {
        if (!text.empty()) text += L"\r\n";
        for (int column = 0; column < columns; ++column) {
            if (column > 0) text += L'\t';
            text += list.RowText(row, column);
        }
    }
    return text;
}

void CopySelectedRows(const win32::ListView& list, int columns) {
    const std::wstring text = SelectedRowsText(list, columns);
    if (!text.empty()) win32::CopyTextToClipboard(GetAncestor(list.hwnd(), GA_ROOT), text);
}

}  // namespace ui
