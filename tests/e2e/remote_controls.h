#pragma once
// Finding the parts of another process's window by their standard classes,
// and reading them through the standard messages, as accessibility tools do.
#include <windows.h>

#include <string>
#include <vector>

namespace outside {

// Sends a message with a time limit, so that a hung program fails a test
// instead of hanging the driver.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

std::wstring ClassOf(HWND window);
// Direct and indirect children of a window with the given class, in z-order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className);
// The window's text through WM_GETTEXT, which the system marshals across processes.
std::wstring TextOf(HWND window);
RECT ScreenRectOf(HWND window);
bool Contains(const RECT& outer, const RECT& inner);

// A list view (SysListView32) of another process.
class RemoteListView {
public:
    RemoteListView(HANDLE process, HWND list) : process_(process), list_(list) {}
    HWND hwnd() const { return list_; }
    HWND header() const;

    std::vector<std::wstring> Headers() const;
    int RowCount() const;
    std::wstring Cell(int row, int column) const;
    // Every row's texts in the given number of columns, in display order.
    std::vector<std::vector<std::wstring>> Rows(int columns) const;
    int SelectedRow() const;
    // The row's label in screen coordinates (LVIR_LABEL of its first column).
    RECT RowLabelOnScreen(int row) const;
    // One header item in screen coordinates.
    RECT HeaderItemOnScreen(int column) const;
    // Where the header shows a sort arrow: 1 up, -1 down, 0 none.
    int HeaderSortArrow(int column) const;
    void ScrollIntoView(int row) const;

private:
    HANDLE process_;
    HWND list_;
};

// Text of one part (0-based) of a status bar (msctls_statusbar32) of another process.
std::wstring StatusPartText(HANDLE process, HWND statusBar, int part);
int StatusPartCount(HWND statusBar);

// A menu of the window, read as a screen reader reads it.
struct MenuItem {
    std::wstring text;
    UINT id = 0;
    bool enabled = false;
    bool popup = false;
};
std::vector<MenuItem> MenuItems(HMENU menu);

}  // namespace outside
