#pragma once
// Thin wrappers over the standard controls: one message per method, named
// for what the user sees. They do not own their windows; the parent does.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

namespace win32 {

std::wstring WindowText(HWND window);

// A control that draws nothing at all, its scroll bars included, while it
// keeps taking every change: without its visible bit, which the default
// handling of WM_SETREDRAW takes away. DrawAgain gives the bit back and has
// the whole control, frame and scroll bars included, painted once.
void StopDrawing(HWND control);
void DrawAgain(HWND control);
// Gives the visible bit back and paints nothing: what needs painting again
// is then the caller's to invalidate.
void DrawAgainUnpainted(HWND control);

// What one scroll bar of a window shows. A hidden bar shows nothing, so its
// numbers are left at zero; two equal looks draw the same pixels.
struct ScrollBarLook {
    bool shown = false;
    int min = 0, max = 0, page = 0, position = 0;
    bool operator==(const ScrollBarLook&) const = default;
};
ScrollBarLook ScrollBarLookOf(HWND window, int bar);
// The text as an edit box can show it. Under Wine (8), the shaping of a
// run of one script that begins with a mark (a Lao vowel sign after a Latin
// letter, a modifier letter after a Chinese one) reads before its glyphs and
// can bring the program down, so such leading marks are shown by their code
// points, "U+0EB9"; on Windows the text is as given.
std::wstring ShowableInEditBox(std::wstring_view text);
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

    // Adds a row with this text in its first column at the end and returns its index, or -1.
    int AddRow(const std::wstring& text);
    // Inserts a row whose texts, in each of the list's columns, and icon the
    // list asks its parent for (LVN_GETDISPINFO) whenever it needs them.
    int InsertCallbackRow(int position, int columns);
    bool SetSubItem(int row, int column, const std::wstring& text);
    int RowCount() const;
    std::wstring RowText(int row, int column = 0) const;
    int RowImage(int row) const;
    void DeleteAllRows();
    // Deletes the rows from this one to the end.
    void DeleteRowsFrom(int row);
    // No row selected or focused afterwards.
    void ClearSelection();
    int TopRow() const;
    // Scrolls the rows so that this one is the top row shown, as far as the rows allow.
    void ScrollToTopRow(int row);
    // Scrolls a report view back to its first column's left edge.
    void ScrollToLeftEdge();
    // The header's sort arrow on one column, pointing up or down, and on no
    // other column; no arrow at all for a column below 0.
    void ShowSortArrow(int column, bool ascending);
    void SelectRow(int row);
    int SelectedRow() const;
    // The first selected row after this one (-1: from the start), or -1.
    int NextSelectedRow(int after) const;
    void FocusRow(int row);
    int FocusedRow() const;
    bool IsRowSelected(int row) const;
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

}  // namespace win32
