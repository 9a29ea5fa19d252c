#pragma once
// The program's only window: the file-list pane, the details pane, the
// status area and the menu 菜单 › 开始扫描. The window creates its panes,
// routes their messages and runs the scan; each pane owns its controls.
#include <windows.h>

#include <functional>
#include <string>

#include "scan/extension_scan.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/details_pane.h"
#include "window/file_list_pane.h"
#include "window/icon_images.h"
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

    // Shows a row's details as a click on it does. For tests and the benchmark.
    void ShowRowDetails(int row);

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
    void OnDestroy();

    // Start scan (main_window_scan.cpp).
    void OnScanCommand();
    bool ScanStarted() override;
    bool ExtensionFound(const scan::FoundExtension& found) override;
    bool KeepAnswering() override;
    bool ScanFinished(LONG count) override;
    bool ScanStopped(LONG count, LONG status) override;
    void EndScan(LONG count, const std::wstring& statusText);
    void SetBusyPointer(bool busy);
    void EnableScanCommand(bool enabled);
    bool YieldToMessages();

    // Type details.
    void OnRowChosen(int position) override;
    void ShowTypeDetails();

    ChildFactory factory_;
    bool quitOnClose_ = false;
    win32::UniqueFont font_;
    HMENU menu_ = nullptr;  // 菜单; the window owns the menu bar

    FileListPane fileList_;
    DetailsPane details_;
    StatusArea status_;
    IconImages images_;

    // The row a click off the rows shows again: the one chosen last, or the
    // last one a scan added. Kept as the row itself, not as its place, as the
    // rows it came from go with the next scan.
    FileListRows::Row shownRow_;
    bool scanning_ = false;
    bool busyPointer_ = false;
    std::function<void()> scanYieldHook_;
    ScanRepaintCadence* scanRepaint_ = nullptr;  // while a scan runs
};

}  // namespace ui
