#pragma once
// 链接协议: every link scheme of the machine (those with URL Protocol, and
// those the user chose a program for), with what opens each, where that
// came from, its problems and its command. A click on a header sorts; a
// double-click or Enter opens the scheme's 解析 window; Ctrl+C copies the
// selected row; Ctrl+F and F3 find a scheme or a program, as in the main
// list, and the status bar says when nothing was found.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "resolve/resolution.h"
#include "win32/controls.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/explain_window.h"
#include "window/list_find.h"
#include "window/list_sort_order.h"

namespace ui {

class ProtocolsWindow final : public win32::WindowBase {
public:
    ProtocolsWindow() = default;
    ~ProtocolsWindow() override;

    // Creates and shows the window, owned by the owner window, with every
    // scheme under the roots resolved.
    bool Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots);
    // Restores the window if minimised and activates it.
    void BringForward();

    // Esc closes, Enter on a row opens its 解析 window, Ctrl+C copies,
    // Ctrl+F and F3 find; the open 解析 windows and the Find dialog get
    // their keys first. True when handled.
    bool PreTranslate(MSG& message);

    // One row as the list shows it, tab-separated: what Ctrl+C copies.
    std::wstring RowText(int row) const;
    const ExplainWindows& explainWindows() const { return explainWindows_; }

    // One scheme's row.
    struct Row {
        std::wstring scheme;  // with its colon
        std::wstring program;
        std::wstring source;
        std::wstring problems;
        std::wstring command;
    };

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool CreateList();
    bool CreateStatusBar();
    void Arrange(int width, int height);
    void FillList();
    ListFind::Target FindTarget();
    void SortBy(int column);
    void OpenRow(int row);
    LRESULT OnListNotify(const NMHDR& header);
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

    HINSTANCE instance_ = nullptr;
    int dpi_ = 96;
    const resolve::RegistryRoots* roots_ = nullptr;
    win32::UniqueFont font_;
    win32::ListView list_;
    win32::StatusBar status_;
    std::optional<ListFind> find_;
    std::vector<Row> rows_;
    ListSortOrder order_;
    ExplainWindows explainWindows_;
};

}  // namespace ui
