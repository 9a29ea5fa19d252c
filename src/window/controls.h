#pragma once
// Thin wrappers over the standard controls: one message per method, named
// for what the user sees. They do not own their windows; the parent does.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace controls {

std::wstring WindowText(HWND window);

// A control that draws nothing at all, its scroll bars included, while it
// keeps taking every change: without its visible bit, which the default
// handling of WM_SETREDRAW takes away. DrawAgain gives the bit back and has
// the whole control, frame and scroll bars included, painted once.
void StopDrawing(HWND control);
void DrawAgain(HWND control);
void SetWindowTextIfChanged(HWND window, const std::wstring& text);

class ListView {
public:
    ListView() = default;
    explicit ListView(HWND window) : window_(window) {}
    HWND hwnd() const { return window_; }

    void SetReportView();
    void SetExtendedStyle(DWORD style);
    void SetSmallImageList(HIMAGELIST list);
    void SetNormalImageList(HIMAGELIST list);

    int AddColumn(const std::wstring& text, int width);
    int ColumnCount() const;
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void AutoSizeColumn(int column);
    std::wstring ColumnText(int column) const;

    // Inserts a row at the given position (the end when past it) and returns its index, or -1.
    int InsertRow(int position, const std::wstring& text, int image, LPARAM data);
    int AddRow(const std::wstring& text) { return InsertRow(RowCount(), text, I_IMAGENONE, 0); }
    bool SetSubItem(int row, int column, const std::wstring& text);
    int RowCount() const;
    std::wstring RowText(int row, int column = 0) const;
    int RowImage(int row) const;
    LPARAM RowData(int row) const;
    void DeleteAllRows();
    // Orders the rows by a comparison of their data values.
    bool SortRows(PFNLVCOMPARE compare, LPARAM context);
    // The header's sort arrow on one column, pointing up or down, and on no
    // other column; no arrow at all for a column below 0.
    void ShowSortArrow(int column, bool ascending);
    void SelectRow(int row);
    int SelectedRow() const;
    void EnsureVisible(int row);
    int StringWidth(const std::wstring& text) const;
    HFONT Font() const;
    void Redraw();

private:
    HWND window_ = nullptr;
};

class StatusBar {
public:
    StatusBar() = default;
    explicit StatusBar(HWND window) : window_(window) {}
    HWND hwnd() const { return window_; }
    // Right edges of the panels in pixels; -1 for a panel that takes the rest.
    void SetPanelEdges(const int* edges, int count);
    // Panels are counted from 1.
    void SetPanelText(int panel, const std::wstring& text);
    std::wstring PanelText(int panel) const;

private:
    HWND window_ = nullptr;
};

class ProgressBar {
public:
    ProgressBar() = default;
    explicit ProgressBar(HWND window) : window_(window) {}
    HWND hwnd() const { return window_; }
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int Value() const;

private:
    HWND window_ = nullptr;
};

}  // namespace controls
