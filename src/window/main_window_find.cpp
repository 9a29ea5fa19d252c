// The window's side of 查找: the Find dialog, F3, and the row a match lands on.
#include <algorithm>

#include "win32/find_dialog.h"
#include "window/main_window.h"
#include "window/row_search.h"
#include "window/texts.h"

namespace ui {

// Ctrl+F or 菜单 › 查找…: the dialog, with the last search's text and choices.
void MainWindow::OnFindCommand() {
    if (scanning_) return;
    if (!findDialog_.Open(hwnd(), instance_)) return;
    if (std::find(modelessDialogs_.begin(), modelessDialogs_.end(), findDialog_.hwnd()) == modelessDialogs_.end())
        modelessDialogs_.push_back(findDialog_.hwnd());
}

// F3: the next match of the last search, in its direction; before any
// search, the dialog.
void MainWindow::OnFindNextCommand() {
    if (scanning_) return;
    const win32::FindDialog::Request last = findDialog_.Last();
    if (last.text.empty()) {
        OnFindCommand();
        return;
    }
    FindAndShow(last);
}

void MainWindow::OnFindMessage(LPARAM message) {
    const HWND dialog = findDialog_.hwnd();
    const win32::FindDialog::Request request = findDialog_.Read(message);
    if (request.closing) {
        std::erase(modelessDialogs_, dialog);
        // The user goes on from the row found, in the list: Down, Enter and
        // Ctrl+C work at once.
        focusOnReturn_ = fileList_.hwnd();
        if (GetActiveWindow() == hwnd()) SetFocus(fileList_.hwnd());
        return;
    }
    if (request.findNext && !scanning_) FindAndShow(request);
}

// A match is selected, scrolled into view and shown in the details pane;
// no match is said in the status area.
void MainWindow::FindAndShow(const win32::FindDialog::Request& request) {
    const RowSearch search{request.text, request.forward, request.matchCase};
    // The extension as the details pane shows it, with its full stop, so
    // that ".t" finds the extensions that start with t.
    const RowCell cell = [this](int row, int column) {
        const FileListRows::Row* found = fileList_.RowAt(row);
        if (!found) return std::wstring();
        return column == 0 ? L"." + found->extension : found->typeName;
    };
    const std::optional<int> row = FindRow(search, fileList_.RowCount(), fileList_.SelectedRow(), cell);
    if (!row) {
        status_.ShowNotice(text::NotFoundText(request.text));
        return;
    }
    status_.ClearNotice();
    fileList_.SelectAndReveal(*row);
    ShowRowDetails(*row);
}

}  // namespace ui
