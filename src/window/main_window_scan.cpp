// The window's side of the Start-scan command.
#include "registry/error_text.h"
#include "res/resource_ids.h"
#include "win32/message_pump.h"
#include "window/main_window.h"
#include "window/texts.h"

namespace ui {

// 开始扫描: the bar back to 0, then one whole scan. The command is disabled
// while a scan runs, so a second one can never start inside the first.
void MainWindow::OnScanCommand() {
    if (scanning_ || exportJob_.IsRunning()) return;
    status_.ResetProgress();
    scanning_ = true;
    bool windowStillOpen = false;
    {
        ScanRepaintCadence cadence;
        scanPaint_ = &cadence;
        struct Forget {
            ScanRepaintCadence*& cadence;
            ~Forget() { cadence = nullptr; }
        } forget{scanPaint_};
        windowStillOpen = scan::ScanExtensions(*this);
    }
    if (!windowStillOpen) return;
    scanning_ = false;
    // Only now, after the scan's last paint: the worker's answers would
    // otherwise keep that paint's pump busy until every one was in.
    StartOpenerFill();
}

// Every scan starts afresh: an earlier scan's rows and images would
// otherwise be met again, and the details shown may belong to a type that
// is gone.
bool MainWindow::ScanStarted() {
    // The last scan's rows go: so does what was being found out about them.
    openerFill_.Stop();
    KillTimer(hwnd(), OpenerFill::kTakeTimer);
    if (sortWaiting_) status_.ClearNotice();
    sortWaiting_ = false;
    fileList_.Clear();
    ShowComparisonMenuState();
    details_.Clear();
    images_.Clear();
    details_.StartIconCapture();
    waiting_ = {};
    SetBusyPointer(true);
    return YieldToMessages();
}

// The extension's icons and row. What the user sees of it (the running
// texts, the bar, the row selected and in view, the columns fitted) waits
// for the next paint; the controls that must refuse input meanwhile are
// disabled at once.
bool MainWindow::ExtensionFound(const scan::FoundExtension& found) {
    if (!waiting_.controlsDisabled) {
        EnableScanCommand(false);
        fileList_.SetEnabled(false);
        waiting_.controlsDisabled = true;
    }
    const std::wstring imageKey = ImageKeyOf(found.extension);
    if (!images_.ShareStored(imageKey, found.smallIcon, found.largeIcon)) {
        details_.CaptureIcons(found.smallIcon, found.largeIcon);
        // A bitmap still selected into its box's DC cannot be read by the
        // image list: at 16 bits per pixel every icon came out black.
        const auto smallPicture = details_.LendSmallCapture();
        const auto largePicture = details_.LendLargeCapture();
        images_.Store(imageKey, found.smallIcon, found.largeIcon, smallPicture.get(), largePicture.get());
    }
    const std::wstring typeName = found.readable ? found.typeName : std::wstring(text::kUnreadableName);
    shownRow_ = {};
    shownRow_.extension = found.extension;
    shownRow_.typeName = typeName;
    shownRow_.image = images_.small.IndexOf(imageKey).value_or(I_IMAGENONE);
    shownRow_.readable = found.readable;
    shownRowId_ = -1;
    fileList_.AddRowLater(shownRow_);
    waiting_.count = found.count;
    waiting_.running = true;
    return YieldToMessages();
}

// What the extensions found since the last paint leave on screen.
void MainWindow::ShowScanState() {
    if (!waiting_.running) return;
    waiting_.running = false;
    status_.SetText(text::RunningText(waiting_.count));
    status_.SetProgress(scan::ProgressPercent(waiting_.count));
    fileList_.ShowWaitingRows();
}

bool MainWindow::KeepAnswering() { return YieldToMessages(); }

// The end is painted at once, whenever the last paint was.
bool MainWindow::ScanFinished(LONG count) {
    EndScan(count, text::FinishedText(count));
    return YieldToMessages(true);
}

bool MainWindow::ScanStopped(LONG count, LONG status) {
    EndScan(count, text::StoppedText(count, registry::ErrorReason(status)));
    return YieldToMessages(true);
}

void MainWindow::EndScan(LONG count, const std::wstring& statusText) {
    // Enabled before its last rows go in, the list paints once, in the look
    // it keeps, rather than once disabled and again enabled.
    fileList_.SetEnabled(true);
    ShowScanState();
    fileList_.SetCaption(text::FileFrameTotalText(count));
    status_.SetText(statusText);
    status_.SetProgress(0);
    EnableScanCommand(true);
    SetBusyPointer(false);
}

void MainWindow::SetBusyPointer(bool busy) {
    busyPointer_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

// 查找 waits for the scan too: the list it searches is still being filled;
// and 导出…, whose progress would share the status area.
void MainWindow::EnableScanCommand(bool enabled) {
    EnableMenuItem(menu_, control_id::kScanCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, control_id::kFindCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    if (!exportJob_.IsRunning())
        EnableMenuItem(menu_, control_id::kExportCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    // The snapshots wait for a scan and for an export, and a comparison for another.
    const bool snapshots = enabled && !exportJob_.IsRunning();
    for (const int command : {control_id::kSaveSnapshotCommand, control_id::kCompareSnapshotCommand})
        EnableMenuItem(menu_, command, MF_BYCOMMAND | (snapshots ? MF_ENABLED : MF_GRAYED));
}

bool MainWindow::YieldToMessages(bool paintNow) {
    const bool paint = paintNow || !scanPaint_ || scanPaint_->PaintDue();
    if (paint) {
        if (scanPaint_) scanPaint_->PaintStarted();
        ShowScanState();
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // Between two paints of a scan only input, posted and sent messages are
    // handled: the window stays responsive, and painting waits for its turn.
    // A look at the queue's state is cheaper than a peek into it that finds
    // nothing, which is what it mostly finds.
    constexpr UINT kHandledBetweenPaints = QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE;
    const bool waiting = paint || (HIWORD(GetQueueStatus(kHandledBetweenPaints)) & kHandledBetweenPaints) != 0;
    bool open = true;
    if (waiting) {
        win32::PumpOptions options = ProgramPumpOptions();
        options.filter = paint ? PM_REMOVE : PM_REMOVE | (kHandledBetweenPaints << 16);
        options.goOn = [this] { return hwnd() != nullptr; };
        open = win32::PumpWaitingMessages(options);
    }
    open = open && hwnd() != nullptr;
    if (paint && scanPaint_) scanPaint_->PaintFinished();
    if (!open) return false;
    if (paint && scanPaintHook_) scanPaintHook_();
    if (scanYieldHook_) scanYieldHook_();
    return hwnd() != nullptr;
}

}  // namespace ui
