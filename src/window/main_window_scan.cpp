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
    if (scanning_) return;
    status_.ResetProgress();
    scanning_ = true;
    bool windowStillOpen = false;
    {
        ScanRepaintCadence cadence({fileList_.hwnd(), status_.bar(), status_.progress()});
        scanRepaint_ = &cadence;
        struct Forget {
            ScanRepaintCadence*& cadence;
            ~Forget() { cadence = nullptr; }
        } forget{scanRepaint_};
        windowStillOpen = scan::ScanExtensions(*this);
    }
    if (windowStillOpen) scanning_ = false;
}

// Every scan starts afresh: an earlier scan's rows and images would
// otherwise be met again, and the details shown may belong to a type that
// is gone.
bool MainWindow::ScanStarted() {
    fileList_.Clear();
    details_.Clear();
    images_.Clear();
    details_.StartIconCapture();
    SetBusyPointer(true);
    return YieldToMessages();
}

// The running texts, then the extension's icons, its row, selected and in
// view, and the columns fitted to it.
bool MainWindow::ExtensionFound(const scan::FoundExtension& found) {
    status_.SetText(text::RunningText(found.count));
    EnableScanCommand(false);
    status_.SetProgress(scan::ProgressPercent(found.count));
    fileList_.SetEnabled(false);

    details_.CaptureIcons(found.smallIcon, found.largeIcon);
    const std::wstring imageKey = ImageKeyOf(found.extension);
    {
        // A bitmap still selected into its box's DC cannot be read by the
        // image list: at 16 bits per pixel every icon came out black.
        const auto smallPicture = details_.LendSmallCapture();
        const auto largePicture = details_.LendLargeCapture();
        images_.Store(imageKey, smallPicture.get(), largePicture.get());
    }
    const std::wstring typeName = found.readable ? found.typeName : std::wstring(text::kUnreadableName);
    shownRow_ = {found.extension, typeName, images_.small.IndexOf(imageKey).value_or(I_IMAGENONE), found.readable};
    fileList_.AddRow(shownRow_);
    fileList_.SelectAndRevealLastRow();
    fileList_.FitColumns(found.extension, typeName);
    return YieldToMessages();
}

bool MainWindow::KeepAnswering() { return YieldToMessages(); }

bool MainWindow::ScanFinished(LONG count) {
    EndScan(count, text::FinishedText(count));
    return YieldToMessages();
}

bool MainWindow::ScanStopped(LONG count, LONG status) {
    EndScan(count, text::StoppedText(count, registry::ErrorReason(status)));
    return YieldToMessages();
}

void MainWindow::EndScan(LONG count, const std::wstring& statusText) {
    fileList_.SetCaption(text::FileFrameTotalText(count));
    status_.SetText(statusText);
    status_.SetProgress(0);
    fileList_.SetEnabled(true);
    EnableScanCommand(true);
    SetBusyPointer(false);
}

void MainWindow::SetBusyPointer(bool busy) {
    busyPointer_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

// 查找 waits for the scan too: the list it searches is still being filled.
void MainWindow::EnableScanCommand(bool enabled) {
    EnableMenuItem(menu_, control_id::kScanCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu_, control_id::kFindCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool MainWindow::YieldToMessages() {
    // Between two repaints of a scan only input, posted and sent messages are
    // handled: the window stays responsive, and painting waits for its turn.
    const bool paint = !scanRepaint_ || scanRepaint_->StartYield();
    win32::PumpOptions options = ProgramPumpOptions();
    options.filter = paint ? PM_REMOVE : PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    options.goOn = [this] { return hwnd() != nullptr; };
    const bool open = win32::PumpWaitingMessages(options) && hwnd() != nullptr;
    if (paint && scanRepaint_) scanRepaint_->FinishYield();
    if (!open) return false;
    if (scanYieldHook_) scanYieldHook_();
    return hwnd() != nullptr;
}

}  // namespace ui
