#pragma once
// The parts of Brisvane's window as an outside tool finds them: by standard
// class, by the headers and labels a user reads, and by position.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/remote_controls.h"
#include "e2e/remote_process.h"

namespace outside {

class WindowParts {
public:
    explicit WindowParts(const ProgramUnderTest& program);

    HWND window() const { return window_; }
    // The list whose first header reads "扩展名：", and the verb list ("打开方式").
    RemoteListView FileList() const;
    RemoteListView VerbList() const;
    // The group box (a Button with BS_GROUPBOX) that holds the given control.
    HWND FrameAround(HWND control) const;
    HWND StatusBar() const;
    HWND ProgressBar() const;
    // Panels counted from 1, as the user reads them from the left.
    std::wstring StatusPanel(int panel) const;
    int Progress() const;
    // The edit box on the same line as, and right of, the label with this text.
    HWND TextBoxLabelled(const wchar_t* label) const;
    std::wstring TextLabelled(const wchar_t* label) const { return TextOf(TextBoxLabelled(label)); }

    // The menu bar's items and the first menu's items, read through
    // GetMenu. Wine keeps menus inside their own process, so there these
    // come back empty; on Windows they hold the texts and states.
    std::vector<MenuItem> MenuBarItems() const;
    std::vector<MenuItem> FirstMenuItems() const;

    // Opens the first menu of the menu bar with a real click on it and
    // returns its popup window (class #32768), or null.
    HWND OpenFirstMenu() const;
    // Chooses 开始扫描 with real clicks, as the user does: the menu bar,
    // then the menu's first command.
    bool ClickScanCommand() const;
    // Chooses 开始扫描 and waits until the end texts are shown and the list
    // is enabled again. False if the scan did not end in time.
    bool ChooseScanAndWait(std::chrono::seconds limit = std::chrono::seconds(120)) const;
    bool ScanHasEnded() const;

private:
    HWND OnlyChild(const wchar_t* className) const;
    HWND VisiblePopupMenu() const;
    RemoteListView ListWithFirstHeader(const wchar_t* header) const;

    HANDLE process_;
    HWND window_;
};

// A 解析 window of the program, found by its caption, and the parts it
// shows from the top: the winner, the chain, the handlers, the problems, the
// platform's answer, the candidates and why the default won't stick.
class ExplainWindowParts {
public:
    ExplainWindowParts(const ProgramUnderTest& program, HWND window) : process_(program.process()), window_(window) {}
    // The program's visible top-level window captioned "解析 " and the extension, or null.
    static HWND Find(const ProgramUnderTest& program, const std::wstring& extension);

    HWND window() const { return window_; }
    // The window's first list view.
    RemoteListView Chain() const;
    // The list of the shell extension handlers, below the chain.
    RemoteListView Handlers() const;
    // The programs Windows would offer for the type, below the platform's answer.
    RemoteListView Candidates() const;
    // The window's edit boxes, from the top down.
    std::vector<HWND> BoxesFromTheTop() const;
    std::wstring BoxText(std::size_t fromTheTop) const;

private:
    HANDLE process_;
    HWND window_;
};

}  // namespace outside
