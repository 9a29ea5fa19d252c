#pragma once
// The program's only window: the file-list pane, the details pane, the
// status area and the menu 菜单 › 开始扫描. The window creates its panes,
// routes their messages and runs the scan; each pane owns its controls.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "details/registration.h"
#include "resolve/resolution.h"
#include "scan/extension_scan.h"
#include "win32/find_dialog.h"
#include "win32/message_pump.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/details_pane.h"
#include "window/explain_window.h"
#include "window/export_job.h"
#include "window/file_dialog.h"
#include "window/file_list_pane.h"
#include "window/handlers_window.h"
#include "window/programs_window.h"
#include "window/protocols_window.h"
#include "window/icon_images.h"
#include "window/opener_fill.h"
#include "window/scan_repaint_cadence.h"
#include "window/status_area.h"

namespace ui {

class MainWindow final : public win32::WindowBase, private scan::ScanTarget, private FileListEvents {
public:
    MainWindow() = default;
    ~MainWindow() override;

    // Also initialises the standard controls the window is made of.
    static bool RegisterWindowClass(HINSTANCE instance);

    // Creates the window and its controls and runs the load steps; the window
    // is not shown yet. With quitOnClose, closing it ends the message loop.
    bool Create(HINSTANCE instance, bool quitOnClose);
    void Show(int showCommand);

    bool IsScanning() const { return scanning_; }
    // Called after every yield of a scan, once the pending messages are
    // processed. Tests and the benchmark watch the scan through it.
    void SetScanYieldHook(std::function<void()> hook) { scanYieldHook_ = std::move(hook); }
    // Called after every paint of a scan, before the yield hook: what the
    // user sees then is what the extensions found so far leave on screen.
    void SetScanPaintHook(std::function<void()> hook) { scanPaintHook_ = std::move(hook); }

    // Shows a row's details as a click on it does. For tests and the benchmark.
    void ShowRowDetails(int row);
    // Whether the columns of what opens each type are filled for the last
    // scan's rows; with the fill switched off, never. For tests and the benchmark.
    bool OpenersFilled() const { return fileList_.AreOpenersFilled(); }
    // Off, a scan leaves the added columns empty, as the benchmark compares;
    // on again, the rows of the last scan are filled. For tests and the benchmark.
    void SetOpenerFill(bool on);

    // Keys that the 解析 windows and the file list take before anything else
    // sees them. The program's pump offers every message here first.
    bool PreTranslate(MSG& message);
    // The registry the 解析 windows read: this machine's, unless a test
    // points them at keys of its own.
    void SetRegistryRoots(const resolve::RegistryRoots& roots) { roots_ = roots; }
    const ExplainWindows& explainWindows() const { return explainWindows_; }
    // The 链接协议 window, while it is open; null otherwise.
    const ProtocolsWindow* protocolsWindow() const {
        return protocolsWindow_ && protocolsWindow_->hwnd() ? protocolsWindow_.get() : nullptr;
    }
    // The 外壳扩展 window, while it is open; null otherwise.
    const HandlersWindow* handlersWindow() const {
        return handlersWindow_ && handlersWindow_->hwnd() ? handlersWindow_.get() : nullptr;
    }
    // The 程序 window, while it is open; null otherwise.
    const ProgramsWindow* programsWindow() const {
        return programsWindow_ && programsWindow_->hwnd() ? programsWindow_.get() : nullptr;
    }

    // Writes every registered extension to the file, as JSON or, for a name
    // ending in .csv, as CSV; what 导出… does once the user named the file.
    // The status area says how it went. False when the file was not written.
    bool ExportTo(const std::wstring& path);
    // How the program's loop hands out messages: the window's dialog keys,
    // its keyboard shortcuts and its modeless dialogs' keys.
    win32::PumpOptions ProgramPumpOptions();

    // What the icon boxes and the file list's icons are made of, for tests.
    const win32::KeyedImageList& smallImages() const { return images_.small; }
    const win32::KeyedImageList& largeImages() const { return images_.large; }
    const win32::PictureBox& largeIconPicture() const { return details_.largeIcon(); }
    const win32::PictureBox& smallIconPicture() const { return details_.smallIcon(); }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool CreateControls();
    void OnCommand(int id);
    LRESULT OnNotify(const NMHDR& header);
    bool OnContextMenu(HWND target, POINT screen);
    bool OnSetCursor();
    // Every control at its place for the client area's size.
    void ArrangeForClientArea();
    void OnMinMaxInfo(MINMAXINFO& info) const;
    bool OnActivate(WORD state);
    void OnDestroy();

    // 导出… and 保存快照… (main_window_export.cpp).
    void OnExportCommand();
    void OnSaveSnapshotCommand();
    struct ExportDialog;
    void ExportThroughDialog(const ExportDialog& dialog);
    bool AskExportPath(const ExportDialog& dialog, std::wstring& path, ExportJob::Format& format);
    void StartExport(const std::wstring& path, ExportJob::Format format);
    void CancelExport();
    void OnExportProgress(std::size_t done, std::size_t total);
    void OnExportDone();
    void EnableCommandsForExport(bool enabled);

    // 与快照比较… and its filter (main_window_snapshot.cpp).
    void OnCompareSnapshotCommand();
    void OnComparisonCollected(ExportJob::Outcome outcome);
    void OnOnlyMarkedCommand();
    void ShowComparisonMenuState();

    // Start scan (main_window_scan.cpp).
    void OnScanCommand();
    bool ScanStarted() override;
    bool ExtensionFound(const scan::FoundExtension& found) override;
    bool KeepAnswering() override;
    bool ScanFinished(LONG count) override;
    bool ScanStopped(LONG count, LONG status) override;
    void EndScan(LONG count, const std::wstring& statusText);
    void ShowScanState();
    void SetBusyPointer(bool busy);
    void EnableScanCommand(bool enabled);
    // Handles the waiting messages; paints when a paint is due, or when told to.
    bool YieldToMessages(bool paintNow = false);

    // 查找 (main_window_find.cpp).
    void OnFindCommand();
    void OnFindNextCommand();
    void OnFindMessage(LPARAM message);
    void FindAndShow(const win32::FindDialog::Request& request);

    // The columns of what opens each type (main_window_openers.cpp).
    void StartOpenerFill();
    void OnOpenersFound();
    void OnOpenerFillDone(WPARAM generation);
    void OnSortWaiting() override;
    void ShowActualRun();
    LRESULT OnStaticColour(HDC dc, HWND control, WPARAM wParam, LPARAM lParam);

    // Type details.
    void OnRowChosen(int position) override;
    // 解析 and the row's context menu.
    void OnRowOpened(int position) override;
    bool OnContextMenu(int position, POINT screen) override;
    void RunRowCommand(int command, const FileListRows::Row& row, const std::wstring& openCommand,
                       const std::wstring& paneCommand);
    void OpenExplainWindow(const std::wstring& extension);
    void OnProtocolsCommand();
    void OnHandlersCommand();
    void OnProgramsCommand();
    void ShowTypeDetails();

    ChildFactory factory_;
    HINSTANCE instance_ = nullptr;
    win32::UniqueAccelerators shortcuts_;
    win32::FindDialog findDialog_;
    std::vector<HWND> modelessDialogs_;  // the open Find dialog, if any
    bool quitOnClose_ = false;
    win32::UniqueFont font_;
    HMENU menu_ = nullptr;          // 菜单; the window owns the menu bar
    HWND focusOnReturn_ = nullptr;  // the control that had the focus when the window was last left

    FileListPane fileList_;
    DetailsPane details_;
    StatusArea status_;
    IconImages images_;

    OpenerFill openerFill_;
    bool fillOpeners_ = true;
    bool sortWaiting_ = false;  // the status area says a sort waits for the fill

    ExportJob exportJob_;
    FileDialogPlace exportFolder_;  // where 导出… and the snapshots' dialogs open
    bool lastExportWritten_ = false;
    // The snapshot being compared, while what is in effect now is collected.
    exports::ExportDocument snapshot_;
    std::wstring snapshotPath_;

    // The row a click off the rows shows again: the one chosen last, or the
    // last one a scan added. Kept as the row itself, not as its place, as the
    // rows it came from go with the next scan.
    FileListRows::Row shownRow_;
    int shownRowId_ = -1;  // its number in the list, where a click chose it; -1 otherwise
    // What of the shown registration tells whether it is what runs: its class and its open command.
    details::Registration shownAnswer_;
    bool scanning_ = false;
    bool busyPointer_ = false;
    std::function<void()> scanYieldHook_;
    std::function<void()> scanPaintHook_;
    ScanRepaintCadence* scanPaint_ = nullptr;  // while a scan runs
    // What the running scan found that the controls show at its next paint.
    struct WaitingScanState {
        LONG count = 0;
        bool running = false;           // a running text and bar are waiting to be shown
        bool controlsDisabled = false;  // 开始扫描, 查找 and the list, from the first extension on
    } waiting_;
    resolve::RegistryRoots roots_ = resolve::MachineRoots();
    ExplainWindows explainWindows_;
    std::unique_ptr<ProtocolsWindow> protocolsWindow_;
    std::unique_ptr<HandlersWindow> handlersWindow_;
    std::unique_ptr<ProgramsWindow> programsWindow_;
};

}  // namespace ui
