#pragma once
// The real main window, created in the test process, and ways to drive it
// and read it back through its standard controls, as a user or an
// accessibility tool would.
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "window/main_window.h"

class WindowFixture {
public:
    WindowFixture();
    ~WindowFixture();

    ui::MainWindow& window() { return *window_; }
    HWND hwnd() const { return window_->hwnd(); }
    HWND Control(int id) const { return GetDlgItem(window_->hwnd(), id); }
    HWND FileList() const { return Control(control_id::kFileList); }
    HWND VerbList() const { return Control(control_id::kVerbList); }

    // Chooses 开始扫描 as the menu does; returns when the scan has ended.
    void ChooseScan();
    // Handles messages until the columns of what opens each type are filled
    // for the last scan's rows and their worker has ended; false if that
    // takes more than 20 s.
    bool WaitForOpeners();
    // Processes every pending message of this thread.
    static void Pump();
    // Processes them as the program's own loop does: the window's keyboard
    // shortcuts and its modeless dialogs' keys included.
    void PumpAsProgram();

    std::wstring Text(int id) const;
    std::wstring StatusPanel(int panel) const;
    int Progress() const;
    bool ScanCommandEnabled() const;

    static int RowCount(HWND list);
    static std::wstring Cell(HWND list, int row, int column);
    static std::vector<std::wstring> ColumnTexts(HWND list, int column);
    static std::vector<std::wstring> Headers(HWND list);
    static int SelectedRow(HWND list);
    static RECT RowRect(HWND list, int row);

    // A click on a row by posted mouse messages, processed before returning.
    void ClickRow(int row, bool rightButton = false);
    // A double-click on a row the same way: it opens the row's 解析 window.
    void DoubleClickRow(int row);
    // A click on a column header of the extension list as the list reports
    // it: the LVN_COLUMNCLICK notification that comctl32 sends its parent.
    // Returns when the window has handled it.
    void ClickFileListHeader(int column);
    // The clipboard's text in its Unicode format, as a program pasting it gets it.
    static std::wstring ClipboardText();
    // A real click through the input queue (SendInput) at a point of a window.
    // A right click's context menu, if one opens, is closed unanswered.
    static void RealClick(HWND target, POINT clientPoint, bool rightButton = false);
    // Real key presses through the input queue, handled as the program's
    // loop handles them: the keys go down in order and come up in reverse,
    // so {VK_CONTROL, 'C'} is Ctrl+C.
    void PressKeys(std::initializer_list<WORD> keys);
    // Chooses a command of 菜单 with real keys, as a keyboard user does: F10,
    // the menu open, Down to the command at this place (separators are
    // skipped), Enter. Returns once the command has run.
    void ChooseMenuCommandByKeys(int commandsDown);
    // Types the text as real key presses of its characters.
    void TypeText(const std::wstring& text);
    // Gives real input a moment to reach the queue, then handles it as the program does.
    void SettleAsProgram();

    // How the next context menu this thread opens is answered, as a user
    // would: by choosing its item-th item (from 1) with the arrow keys and
    // Enter, or, for 0, by closing it unanswered.
    static void AnswerNextMenu(int item);
    // The captions of the items of the last context menu answered, in order.
    static std::vector<std::wstring> LastMenuItems();
    // The right clicks above close their menu unanswered unless a test armed
    // an answer first.

private:
    std::unique_ptr<ui::MainWindow> window_;
};
