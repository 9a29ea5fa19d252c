#pragma once
// 外壳扩展: every shell extension handler registered anywhere in the class
// root, one row each (the key it hangs on, its kind, name, DLL and
// problems), and below them the overlay icon identifiers in the order
// Explorer loads them, those past its fifteen slots marked. A click on a
// header sorts; a check box shows only the handlers with problems; Ctrl+C
// copies the selected row; Ctrl+F and F3 find a handler by the key it hangs
// on, its name or its DLL, and the status bar says when nothing was found.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "resolve/handlers.h"
#include "win32/controls.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/list_find.h"
#include "window/list_sort_order.h"

namespace ui {

class HandlersWindow final : public win32::WindowBase {
public:
    HandlersWindow() = default;
    ~HandlersWindow() override;

    // Creates and shows the window, owned by the owner window, with every
    // handler under the roots read.
    bool Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots);
    // Restores the window if minimised and activates it.
    void BringForward();

    // Esc closes, Ctrl+C on a list copies its selected row, Ctrl+F and F3
    // find; the Find dialog gets its keys first. True when handled.
    bool PreTranslate(MSG& message);

    // One handler row as the list shows it, tab-separated: what Ctrl+C copies.
    std::wstring RowText(int row) const;
    std::wstring OverlayRowText(int row) const;

    // One handler's row.
    struct Row {
        std::wstring hangsOn;
        std::wstring kind;
        std::wstring name;
        std::wstring dll;
        std::wstring problems;
        bool loads = true;
    };

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id);
    bool CreateControls();
    void FillList();
    void FillOverlays();
    void SortBy(int column);
    void LayOut(int width, int height);
    ListFind::Target FindTarget();
    void ShowCount();
    LRESULT OnListNotify(NMHDR& header);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw, bool overlays) const;
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

    HINSTANCE instance_ = nullptr;
    int dpi_ = 96;
    win32::UniqueFont font_;
    HWND problemsOnlyBox_ = nullptr;
    win32::ListView list_;
    HWND overlaysLabel_ = nullptr;
    win32::ListView overlayList_;
    win32::StatusBar status_;
    std::optional<ListFind> find_;
    std::vector<Row> rows_;   // every handler, in the order sorted
    std::vector<Row> shown_;  // those the filter lets through, as the list shows them
    std::vector<resolve::OverlayIdentifier> overlays_;
    ListSortOrder order_;
};

}  // namespace ui
