#pragma once
// Brisvanefrm, the program's only window: the extension list, the details
// pane, the status bar with its progress bar, and the menu 菜单 › 开始扫描.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "details/type_details.h"
#include "scan/extension_scan.h"
#include "shared_fields.h"
#include "unique_handle.h"
#include "window/column_fitter.h"
#include "window/controls.h"
#include "window/file_list_rows.h"
#include "window/keyed_image_list.h"
#include "window/picture_box.h"
#include "window/scan_repaint_cadence.h"

class MainWindow final : private scan::ScanTarget, private details::DetailsTarget {
public:
    MainWindow() = default;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow() override;

    // Also initialises the standard controls the window is made of.
    static bool RegisterWindowClass(HINSTANCE instance);

    // Creates the window and its controls and runs the load steps; the window
    // is not shown yet. With quitOnClose, closing it ends the message loop.
    bool Create(HINSTANCE instance, bool quitOnClose);
    void Show(int showCommand);
    HWND hwnd() const { return window_; }

    // Fits one column of a list, or every column when none is given, to its
    // widest entry, then redraws the list.
    void LV_AutoSizeColumn(controls::ListView& list, std::optional<int> column);

    bool IsScanning() const { return scanning_; }
    // Called after every yield of a scan, once the pending messages are
    // processed. Tests and the benchmark watch the scan through it.
    void SetScanYieldHook(std::function<void()> hook) { scanYieldHook_ = std::move(hook); }

    // Shows a row's details as a click on it does: records its extension and
    // type name, then fills the details pane. For tests and the benchmark.
    void ShowRowDetails(int row);

    // The shared working fields, for tests that check what the scan left.
    const SharedFields& fields() const { return fields_; }
    const KeyedImageList& smallImages() const { return ImageList1; }
    const KeyedImageList& largeImages() const { return ImageList2; }
    const PictureBox& largeIconPicture() const { return Picture1; }
    const PictureBox& smallIconPicture() const { return Picture2; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateControls();
    void CreateFrames(int dpi);
    void CreateDetailsPane(int dpi);
    void CreateStatusArea(int dpi);
    void CreatePictureBoxes(int dpi);
    bool CreateImageLists(int dpi);
    static HMENU CreateMenuBar();
    void CreateTooltip();
    HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                     const RECT& place);
    void OnLoad();

    void OnCommand(int id);
    LRESULT OnNotify(const NMHDR& header);
    LRESULT OnFileListNotify(const NMHDR& header);
    bool OnSetCursor();
    void OnDestroy();

    // Start scan (main_window_scan.cpp).
    void OnScanCommand();

    // Type details (main_window_details.cpp).
    void OnFileListClick(const NMITEMACTIVATE& click);
    void OnFileListItemChanged(const NMLISTVIEW& change);
    void RecordRow(int row);
    void ShowTypeDetails();
    void WatchFileListKeys();
    static LRESULT CALLBACK FileListKeyWatch(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                             DWORD_PTR self);

    // What the details need of the window (main_window_details.cpp).
    void ClearVerbs() override;
    void SetDetailText(details::DetailText box, const std::wstring& text) override;
    int VerbListWidth() override;
    void SetVerbColumnWidth(details::VerbColumn column, float width) override;
    void AddVerbRow(const std::wstring& caption, const std::wstring& command) override;
    void ShowIcons(const std::wstring& imageKey) override;

    // Sorting (main_window_sorting.cpp).
    void OnFileListColumnClick(int column);
    void SortFileList();
    std::optional<FileListRows::Order> FileListOrder() const;

    // What lvwFile shows of a row, which it asks for as it needs it (main_window_rows.cpp).
    void OnFileListDisplayInfo(NMLVDISPINFOW& request) const;

    // What the scan needs of the window (main_window_scan.cpp).
    void ClearExtensions() override;
    void SetBusyPointer(bool busy) override;
    bool YieldToMessages() override;
    void SetStatusText(const std::wstring& text) override;
    void SetProgress(int percent) override;
    void EnableScanCommand(bool enabled) override;
    void EnableFileList(bool enabled) override;
    void SetFileFrameCaption(const std::wstring& caption) override;
    HDC ResetIconBox(scan::IconBox box) override;
    void StoreIcons(const std::wstring& imageKey) override;
    void AddExtensionRow(const std::wstring& extension, const std::wstring& imageKey,
                         const std::wstring& typeName) override;
    void SelectAndRevealLastRow() override;
    void FitFileListColumns() override;

    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    bool quitOnClose_ = false;
    int dpi_ = 96;
    UniqueFont font_;
    HMENU mniu = nullptr;  // 菜单; the window owns the menu bar

    // Controls, under their design names.
    HWND Frame1 = nullptr, Frame2 = nullptr, Frame3 = nullptr, Frame4 = nullptr;
    controls::ListView lvwFile;
    controls::ListView ListView1;
    HWND Text1 = nullptr, Text2 = nullptr, Text3 = nullptr, Text4 = nullptr, Text5 = nullptr, Text6 = nullptr;
    controls::StatusBar StatusBar1;
    controls::ProgressBar pBar1;
    PictureBox Picture1, Picture2, pLarge, pSmall;
    KeyedImageList ImageList1, ImageList2;
    HWND tooltip_ = nullptr;

    SharedFields fields_;
    bool scanning_ = false;
    bool keyboardMove_ = false;  // lvwFile is handling a key press
    int verbRowsFilled_ = 0;     // rows of ListView1 that hold the verbs being shown
    bool busyPointer_ = false;
    ColumnFitter fileListFitter_;
    std::function<void()> scanYieldHook_;
    ScanRepaintCadence* scanRepaint_ = nullptr;  // while a scan runs

    // Sort state of lvwFile: the column clicked last, and the list's sort
    // settings, which outlive a rescan.
    LONG lSortCol = 0;
    SHORT SortKey = 0;   // 0 the extension column, 1 the type-name column
    LONG SortOrder = 0;  // 0 ascending, 1 descending
    bool Sorted = false;
    FileListRows fileListRows_;                 // what lvwFile shows, in its order
    static constexpr int kFileListColumns = 2;  // the extension and the type name, as the load steps add them
};
