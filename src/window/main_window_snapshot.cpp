// 菜单 › 与快照比较…: a snapshot (an export saved by 保存快照… or by
// brisvane-cli export) compared with what is in effect now, with the same
// diff as brisvane-cli diff. The extension list marks each type added,
// removed or changed since, and 只显示与快照不同的类型 leaves only those.
#include <windows.h>

#include "export/export_json.h"
#include "window/main_window.h"
#include "window/snapshot_comparison.h"
#include "window/texts.h"

namespace ui {

// A snapshot that cannot be read, or is not an export, changes nothing: the
// user is told why in the reader's own words. Otherwise a scan runs first,
// so that the list holds the types there are now, the ones installed since
// the snapshot among them, whether the list was empty or held an older
// scan. What is in effect now is then collected as 导出… collects it, on
// the export's worker, Esc cancelling it. The command waits (greyed) while a
// scan or an export runs.
void MainWindow::OnCompareSnapshotCommand() {
    if (scanning_ || exportJob_.IsRunning()) return;
    FileDialogRequest request{text::kCompareSnapshotDialogTitle, text::kSnapshotFilters, L"json", L""};
    std::wstring path;
    if (!exportFolder_.AskOpenPath(hwnd(), request, path)) return;
    exports::ExportFileReading reading = exports::ReadExportFile(path);
    if (!reading.document) {
        const std::wstring message = reading.fileFault.empty()
                                         ? text::SnapshotMalformedText(path, reading.malformed.Describe())
                                         : text::SnapshotUnreadableText(path, reading.fileFault);
        MessageBoxW(hwnd(), message.c_str(), text::kCompareSnapshotDialogTitle, MB_OK | MB_ICONERROR);
        return;
    }
    OnScanCommand();
    if (!hwnd() || scanning_) return;
    snapshot_ = std::move(*reading.document);
    snapshotPath_ = path;
    if (!exportJob_.StartCollecting(hwnd(), roots_)) {
        snapshot_ = {};
        status_.SetText(text::CompareFailedText(text::kExportNotStarted));
        return;
    }
    status_.ResetProgress();
    status_.SetText(text::ComparingText(0, 0));
    EnableCommandsForExport(false);
}

void MainWindow::OnComparisonCollected(ExportJob::Outcome outcome) {
    const exports::ExportDocument snapshot = std::move(snapshot_);
    snapshot_ = {};
    if (outcome.cancelled) {
        status_.SetText(text::kCompareCancelledText);
        return;
    }
    if (!outcome.document) {
        status_.SetText(text::CompareFailedText(outcome.reason));
        return;
    }
    const SnapshotComparison comparison = CompareWithSnapshot(snapshot, *outcome.document);
    fileList_.ShowComparison(comparison);
    ShowComparisonMenuState();
    status_.SetText(text::ComparedText(snapshotPath_, comparison.added, comparison.removed, comparison.changed));
}

// 只显示与快照不同的类型 switches the filter, and its check says which way it is.
void MainWindow::OnOnlyMarkedCommand() {
    if (!fileList_.ShowsComparison()) return;
    fileList_.ShowOnlyMarked(!fileList_.ShowsOnlyMarked());
    ShowComparisonMenuState();
}

// The filter is there while a comparison is shown, checked while it is on.
void MainWindow::ShowComparisonMenuState() {
    EnableMenuItem(menu_, control_id::kOnlyMarkedCommand,
                   MF_BYCOMMAND | (fileList_.ShowsComparison() ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu_, control_id::kOnlyMarkedCommand,
                  MF_BYCOMMAND | (fileList_.ShowsOnlyMarked() ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace ui
