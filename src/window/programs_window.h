#pragma once
// 程序: every program registered for Default apps, one row each (the name
// Settings shows, its registered name and hive, how many types and schemes
// it claims, how many of them it holds as default now, its problems), and
// below them the types and schemes of the selected program with who holds
// each and why. A click on a header sorts; Ctrl+C copies the selected row
// of either list; Ctrl+F and F3 find a program by either name, and the
// status bar says when nothing was found.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "resolve/applications.h"
#include "win32/controls.h"
#include "win32/unique_handle.h"
#include "win32/window_base.h"
#include "window/list_find.h"
#include "window/list_sort_order.h"

namespace ui {

class ProgramsWindow final : public win32::WindowBase {
public:
    ProgramsWindow() = default;
    ~ProgramsWindow() override;

    // Creates and shows the window, owned by the owner window, with every
    // registered application under the roots read.
    bool Create(HINSTANCE instance, HWND owner, const resolve::RegistryRoots& roots);
    // Restores the window if minimised and activates it.
    void BringForward();

    // Esc closes, Ctrl+C on a list copies its selected row, Ctrl+F and F3
    // find; the Find dialog gets its keys first. True when handled.
    bool PreTranslate(MSG& message);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateChild(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id);
    bool CreateControls();
    void FillPrograms();
    void FillClaims(int row);
    void SortBy(int column);
    void LayOut(int width, int height);
    ListFind::Target FindTarget();
    void ShowCount();
    LRESULT OnProgramsNotify(const NMHDR& header);
    int Scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi_, 96); }

    HINSTANCE instance_ = nullptr;
    int dpi_ = 96;
    win32::UniqueFont font_;
    win32::ListView programList_;
    HWND claimsLabel_ = nullptr;
    win32::ListView claimList_;
    win32::StatusBar status_;
    std::optional<ListFind> find_;
    std::vector<resolve::RegisteredApplication> applications_;  // in the order the list shows them
    int claimsShownFor_ = -1;                                   // the row whose claims are listed
    ListSortOrder order_;
};

}  // namespace ui
