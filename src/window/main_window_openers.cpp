// The window's side of the columns that say what opens each type: the
// worker resolves the rows after the scan, the window puts its answers in.
#include "window/actual_run.h"
#include "window/main_window.h"
#include "window/texts.h"

namespace ui {

// Once a scan has ended, every row it listed, in the order shown, so that
// the rows the user sees first fill first.
void MainWindow::StartOpenerFill() {
    if (!fillOpeners_) return;
    std::vector<OpenerFill::Request> requests;
    const int count = fileList_.RowCount();
    requests.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int position = 0; position < count; ++position) {
        const FileListRows::Row* row = fileList_.RowAt(position);
        // A name with a NUL inside names another key: nothing of it is resolved.
        if (row && row->readable) requests.push_back({fileList_.RowIdAt(position), L"." + row->extension});
    }
    if (!openerFill_.Start(hwnd(), roots_, std::move(requests), images_.small.ImageSize())) {
        fileList_.OpenersFilled();
        return;
    }
    SetTimer(hwnd(), OpenerFill::kTakeTimer, OpenerFill::kTakeMilliseconds, nullptr);
}

void MainWindow::SetOpenerFill(bool on) {
    fillOpeners_ = on;
    if (on && !scanning_ && !openerFill_.IsRunning() && !fileList_.AreOpenersFilled() && fileList_.RowCount() > 0)
        StartOpenerFill();
}

void MainWindow::OnOpenersFound() {
    std::vector<OpenerFill::Result> results = openerFill_.TakeResults();
    if (results.empty()) return;
    std::vector<std::pair<int, FileListRows::Opener>> openers;
    openers.reserve(results.size());
    for (OpenerFill::Result& result : results) {
        if (!result.programKey.empty()) {
            if (result.icon) images_.small.AddIcon(result.programKey, result.icon.get());
            result.opener.image = images_.small.IndexOf(result.programKey).value_or(I_IMAGENONE);
        }
        if (result.id == shownRowId_ && shownRowId_ >= 0) {
            shownRow_.opener = result.opener;
            ShowActualRun();
        }
        openers.emplace_back(result.id, std::move(result.opener));
    }
    fileList_.SetOpeners(std::move(openers));
}

void MainWindow::OnOpenerFillDone(WPARAM generation) {
    if (generation != openerFill_.Generation() || !openerFill_.IsRunning()) return;
    openerFill_.Finish();
    KillTimer(hwnd(), OpenerFill::kTakeTimer);
    OnOpenersFound();
    fileList_.OpenersFilled();
    if (sortWaiting_) {
        sortWaiting_ = false;
        status_.ClearNotice();
    }
}

// The column is sorted once it is whole; meanwhile the status area says why it is not yet.
void MainWindow::OnSortWaiting() {
    sortWaiting_ = true;
    status_.ShowNotice(text::kSortWaitsText);
}

// The pane's line for the shown row, once its opener is known: a click is
// never slowed by resolving the row itself, and the line follows when the
// worker's answer for it comes.
void MainWindow::ShowActualRun() {
    details_.ShowActualRun(shownRow_.readable ? ActualRunLine(shownRow_.opener, shownAnswer_) : std::wstring());
}

// The line that says the registration is not what runs is one the user cannot miss.
LRESULT MainWindow::OnStaticColour(HDC dc, HWND control, WPARAM wParam, LPARAM lParam) {
    const LRESULT brush = DefaultHandling(WM_CTLCOLORSTATIC, wParam, lParam);
    if (control == details_.actualRunLine()) SetTextColor(dc, RGB(192, 0, 0));
    return brush;
}

}  // namespace ui
