#pragma once
// 查找 in a list window, as in the main list: Ctrl+F opens the platform's
// Find dialog with the last search's text and choices, Enter or 查找下一个
// finds, F3 finds the next match of the last search. What the rows hold,
// and what a match or a miss shows, are the window's.
#include <windows.h>

#include <functional>
#include <string>

#include "win32/find_dialog.h"
#include "window/row_search.h"

namespace ui {

class ListFind {
public:
    struct Target {
        std::function<int()> rowCount;
        RowCell cell;  // the texts searched, columns 0 and 1
        std::function<int()> selectedRow;
        std::function<void(int row)> found;
        std::function<void(const std::wstring& searched)> notFound;
        std::function<void()> closed;  // the dialog went away
    };

    ListFind(HWND owner, HINSTANCE instance, Target target)
        : owner_(owner), instance_(instance), target_(std::move(target)) {}

    // The open dialog's own keys. True when handled.
    bool PreTranslateDialog(MSG& message);
    // Ctrl+F and F3, for a message the window has already taken as its own.
    bool PreTranslateKeys(const MSG& message);
    // The dialog's registered message; true when it was that one.
    bool HandleMessage(UINT message, LPARAM lParam);

private:
    void Open() { dialog_.Open(owner_, instance_); }
    void FindNext();
    void Find(const win32::FindDialog::Request& request);

    HWND owner_;
    HINSTANCE instance_;
    Target target_;
    win32::FindDialog dialog_;
};

}  // namespace ui
