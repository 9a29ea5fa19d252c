// The window's side of the Start-scan command.
#include "window/control_ids.h"
#include "window/main_window.h"

// 开始扫描: the bar back to 0, then one whole scan. The command is disabled
// while a scan runs, so a second one can never start inside the first.
void MainWindow::OnScanCommand() {
    if (scanning_) return;
    pBar1.SetValue(0);
    scanning_ = true;
    bool windowStillOpen = false;
    {
        ScanRepaintCadence cadence({lvwFile.hwnd(), StatusBar1.hwnd(), pBar1.hwnd()});
        scanRepaint_ = &cadence;
        struct Forget {
            ScanRepaintCadence*& cadence;
            ~Forget() { cadence = nullptr; }
        } forget{scanRepaint_};
        windowStillOpen = scan::ScanExtensions(*this, fields_);
    }
    if (windowStillOpen) scanning_ = false;
}

void MainWindow::ClearExtensions() {
    lvwFile.DeleteAllRows();
    ImageList1.Clear();
    ImageList2.Clear();
    fileListFitter_.Reset();
    fileListRows_.Clear();
}

void MainWindow::SetBusyPointer(bool busy) {
    busyPointer_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
}

bool MainWindow::YieldToMessages() {
    // Between two repaints of a scan only input, posted and sent messages are
    // handled: the window stays responsive, and painting waits for its turn.
    const bool paint = !scanRepaint_ || scanRepaint_->StartYield();
    const UINT filter = paint ? PM_REMOVE : PM_REMOVE | PM_QS_INPUT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
    bool open = true;
    MSG message;
    while (open && PeekMessageW(&message, nullptr, 0, 0, filter)) {
        if (message.message == WM_QUIT) {
            // The message loop must still see it once the scan has returned.
            PostQuitMessage(static_cast<int>(message.wParam));
            open = false;
            break;
        }
        if (!window_ || !IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        open = window_ != nullptr;
    }
    if (paint && scanRepaint_) scanRepaint_->FinishYield();
    if (!open) return false;
    if (scanYieldHook_) scanYieldHook_();
    return window_ != nullptr;
}

void MainWindow::SetStatusText(const std::wstring& text) { StatusBar1.SetPanelText(2, text); }
// The scan sets the bar and disables the list after every extension; most of
// the time they already hold that value. Setting it again changes nothing on
// screen but still costs calls into the window system (measured about 0.1 ms
// each under Wine), so these only touch the control when its state changes.
void MainWindow::SetProgress(int percent) {
    if (pBar1.Value() != percent) pBar1.SetValue(percent);
}

void MainWindow::EnableScanCommand(bool enabled) {
    EnableMenuItem(mniu, control_id::kScanCommand, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MainWindow::EnableFileList(bool enabled) {
    if ((IsWindowEnabled(lvwFile.hwnd()) != FALSE) == enabled) return;
    EnableWindow(lvwFile.hwnd(), enabled ? TRUE : FALSE);
}
void MainWindow::SetFileFrameCaption(const std::wstring& caption) { SetWindowTextW(Frame2, caption.c_str()); }

HDC MainWindow::ResetIconBox(scan::IconBox box) {
    return box == scan::IconBox::Small ? pSmall.Clear() : pLarge.Clear();
}

void MainWindow::StoreIcons(const std::wstring& imageKey) {
    // Two names can become the same text in the ANSI code page and so give
    // the same key; the second row then shows the image stored first.
    ImageList1.Add(imageKey, pSmall.PersistentImage());
    ImageList2.Add(imageKey, pLarge.PersistentImage());
}

void MainWindow::AddExtensionRow(const std::wstring& extension, const std::wstring& imageKey,
                                 const std::wstring& typeName) {
    const int image = ImageList1.IndexOf(imageKey).value_or(I_IMAGENONE);
    const int position = fileListRows_.Add({extension, typeName, image}, FileListOrder());
    // The list and the rows must agree position for position.
    // The columns are known, so the scan does not ask the list for them per row.
    if (lvwFile.InsertCallbackRow(position, kFileListColumns) != position) fileListRows_.RemoveAt(position);
}

void MainWindow::SelectAndRevealLastRow() {
    const int last = lvwFile.RowCount() - 1;
    if (last < 0) return;
    lvwFile.SelectRow(last);
    lvwFile.EnsureVisible(last);
}

void MainWindow::FitFileListColumns() {
    // The new row holds the extension and the type name just recorded; the
    // fitter takes them from there rather than reading them back from the list.
    if (lvwFile.RowCount() > 0) fileListFitter_.FitAfterAdding(lvwFile, {fields_.sExtension, fields_.sTypeName});
}
