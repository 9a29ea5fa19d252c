// 菜单 › 外壳扩展…: the window lists every handler of the fixture's class
// root with its problems, sorts on a real click on a header, shows only
// those with problems once its box is ticked by a real click, copies a row
// on Ctrl+C, finds a handler with the Find dialog, and lists the overlay
// identifiers in load order, those past the fifteenth marked.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/resolve_fixture.h"
#include "support/list_window_input.h"
#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

const std::wstring kGood = L"{B7B00001-0000-4000-8000-00000000B001}";
const std::wstring kGone = L"{B7B00002-0000-4000-8000-00000000B002}";
const std::wstring kOverlays = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";

class HandlersWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.MachineClass(L"CLSID\\" + kGood + L"\\InprocServer32", L"", L"shell32.dll");
        fixture_.MachineClass(L"CLSID\\" + kGone + L"\\InprocServer32", L"", L"C:\\nowhere\\brvgone.dll");
        fixture_.MachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\Menu 菜单", L"", kGood);
        fixture_.MachineClass(L"*\\shellex\\ContextMenuHandlers\\Gone", L"", kGone);
        fixture_.UserClass(L"Directory\\Background\\shellex\\ContextMenuHandlers\\Back", L"", kGood);
        for (int i = 1; i <= 16; ++i)
            fixture_.keys().SetString(L"machine\\" + kOverlays + L"\\Brv" + (i < 10 ? L"0" : L"") + std::to_wstring(i),
                                      L"", kGood);
        window_.window().SetRegistryRoots(fixture_.roots());
        SetForegroundWindow(window_.hwnd());
        WindowFixture::Pump();
    }

    HWND OpenHandlersWindow() {
        PostMessageW(window_.hwnd(), WM_COMMAND, control_id::kHandlersCommand, 0);
        EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return window_.window().handlersWindow(); }));
        const ui::HandlersWindow* opened = window_.window().handlersWindow();
        return opened ? opened->hwnd() : nullptr;
    }

    ResolveFixture fixture_;
    WindowFixture window_;
};

TEST_F(HandlersWindowTest, ListsEveryHandlerSortsOnAHeaderClickAndFiltersThoseWithProblems) {
    const HWND window = OpenHandlersWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), L"外壳扩展");
    const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    EXPECT_EQ(WindowFixture::Headers(list), (std::vector<std::wstring>{L"挂在", L"类型", L"名称", L"DLL", L"问题"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0),
              (std::vector<std::wstring>{L"*", L"brvfile", L"Directory\\Background"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 2), (std::vector<std::wstring>{L"Gone", L"Menu 菜单", L"Back"}));
    EXPECT_EQ(WindowFixture::Cell(list, 0, 1), L"上下文菜单");
    EXPECT_EQ(WindowFixture::Cell(list, 0, 3), L"C:\\nowhere\\brvgone.dll（不存在）");
    EXPECT_NE(WindowFixture::Cell(list, 0, 4).find(L"错误："), std::wstring::npos);
    EXPECT_EQ(WindowFixture::Cell(list, 1, 4), L"");

    // A real click on the 名称 header sorts by it; a second reverses it.
    const HWND header = ListView_GetHeader(list);
    RECT item{};
    Header_GetItemRect(header, 2, &item);
    const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    WindowFixture::RealClick(header, middle);
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(list, 2) == std::vector<std::wstring>{L"Back", L"Gone", L"Menu 菜单"};
    })) << "sorted by the name";
    WindowFixture::RealClick(header, {middle.x + 4 * GetSystemMetrics(SM_CXDOUBLECLK), middle.y});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(list, 2) == std::vector<std::wstring>{L"Menu 菜单", L"Gone", L"Back"};
    })) << "reversed by the second click";

    // A real click on the box leaves only the handler with a problem.
    const HWND box = FindWindowExW(window, nullptr, WC_BUTTONW, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Caption(box), L"只显示有问题的");
    RECT boxRect{};
    GetClientRect(box, &boxRect);
    WindowFixture::RealClick(box, {8, (boxRect.bottom - boxRect.top) / 2});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(list, 2) == std::vector<std::wstring>{L"Gone"};
    })) << "only those with problems";

    // Ctrl+C copies the row the click selected.
    const RECT row = WindowFixture::RowRect(list, 0);
    WindowFixture::RealClick(list, {row.left + 6, (row.top + row.bottom) / 2});
    SendKeys({VK_CONTROL, 'C'});
    const std::wstring copied = std::wstring(L"*\t上下文菜单\tGone\tC:\\nowhere\\brvgone.dll（不存在）\t错误：");
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        const std::wstring clipboard = WindowFixture::ClipboardText();
        return clipboard.compare(0, copied.size(), copied) == 0;
    })) << "copied";
}

TEST_F(HandlersWindowTest, OverlaysInLoadOrderPastTheFifteenthMarked) {
    const HWND window = OpenHandlersWindow();
    ASSERT_NE(window, nullptr);
    const HWND handlers = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const HWND overlays = FindWindowExW(window, handlers, WC_LISTVIEWW, nullptr);
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(WindowFixture::Headers(overlays),
              (std::vector<std::wstring>{L"顺序", L"名称", L"CLSID", L"DLL", L"显示"}));
    ASSERT_EQ(WindowFixture::RowCount(overlays), 16);
    EXPECT_EQ(WindowFixture::Cell(overlays, 0, 1), L"Brv01");
    EXPECT_EQ(WindowFixture::Cell(overlays, 14, 0), L"15");
    EXPECT_EQ(WindowFixture::Cell(overlays, 14, 4), L"显示");
    EXPECT_EQ(WindowFixture::Cell(overlays, 15, 1), L"Brv16");
    EXPECT_EQ(WindowFixture::Cell(overlays, 15, 4), L"不显示（第 15 个之后）");
    EXPECT_EQ(WindowFixture::Cell(overlays, 15, 2), kGood);

    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return !window_.window().handlersWindow(); }));
}

// Ctrl+F finds by the key a handler hangs on or by its DLL; a miss is said
// in the status bar, which otherwise counts the handlers shown.
TEST_F(HandlersWindowTest, CtrlFFindsAHandlerByItsKeyOrItsDll) {
    const HWND window = OpenHandlersWindow();
    ASSERT_NE(window, nullptr);
    const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const win32::StatusBar status(FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr));
    ASSERT_NE(status.hwnd(), nullptr);
    EXPECT_EQ(status.PanelText(1), L"共 3 个外壳扩展");

    SetFocus(list);
    SendKeys({VK_CONTROL, 'F'});
    HWND dialog = nullptr;
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return (dialog = ShownFindDialog(window)) != nullptr; }))
        << "Ctrl+F opened no Find dialog";
    window_.TypeText(L"brvgone");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 0; }))
        << "found by its DLL";
    SetWindowTextW(GetDlgItem(dialog, edt1), L"background");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 2; }))
        << "found by the key it hangs on";
    SetWindowTextW(GetDlgItem(dialog, edt1), L"nothing-here");
    SendKeys({VK_RETURN});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return status.PanelText(1) == L"找不到“nothing-here”"; }));
    EXPECT_EQ(WindowFixture::SelectedRow(list), 2) << "the selection stays";
}

}  // namespace
