// 菜单 › 程序…: the window lists every registered application of both hives
// with its counts and problems, lists the types and schemes of the program
// a real click selects with who holds each, sorts the counts as numbers on
// a real click on a header, copies a row of either list on Ctrl+C, and
// finds a program by either of its names with the Find dialog.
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

const std::wstring kRegistered = L"Software\\RegisteredApplications";

POINT MiddleOfRow(HWND list, int row) {
    const RECT rect = WindowFixture::RowRect(list, row);
    return {rect.left + 6, (rect.top + rect.bottom) / 2};
}

// Two editors claim .brvdoc and the extension key gives it to Brv.Edit, so
// the machine's BrvEdit.1 holds it and Brv Writer does not; Brv Writer also
// claims a scheme through a ProgID that is not registered. The current
// user's Brv Many claims ten types nobody opens, so that its count sorts
// after 2 as a number and before it as text.
class ProgramsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.MachineClass(L".brvdoc", L"", L"Brv.Edit");
        fixture_.MachineProgId(L"Brv.Edit", L"Brv 文档", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
        fixture_.MachineProgId(L"Brv.Write", L"Brv 文稿", L"open", L"\"C:\\windows\\write.exe\" \"%1\"");
        fixture_.MachineProgId(L"Brv.Many", L"Brv 多", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
        Machine(kRegistered, L"BrvEdit.1", L"Software\\Brv\\Editor\\Capabilities");
        Machine(kRegistered, L"Brv Writer", L"Software\\Brv\\Writer\\Capabilities");
        Machine(L"Software\\Brv\\Editor\\Capabilities", L"ApplicationName", L"Brv Editor 编辑器");
        Machine(L"Software\\Brv\\Editor\\Capabilities\\FileAssociations", L".brvdoc", L"Brv.Edit");
        Machine(L"Software\\Brv\\Writer\\Capabilities\\FileAssociations", L".brvdoc", L"Brv.Write");
        Machine(L"Software\\Brv\\Writer\\Capabilities\\URLAssociations", L"brvnews", L"Brv.News.Gone");
        fixture_.keys().SetString(L"user\\" + kRegistered, L"Brv Many", L"Software\\Brv\\Many\\Capabilities");
        for (int i = 0; i < 10; ++i)
            fixture_.keys().SetString(L"user\\Software\\Brv\\Many\\Capabilities\\FileAssociations",
                                      L".brvm" + std::to_wstring(i), L"Brv.Many");
        window_.window().SetRegistryRoots(fixture_.roots());
        SetForegroundWindow(window_.hwnd());
        WindowFixture::Pump();
    }

    void Machine(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
        fixture_.keys().SetString(L"machine\\" + path, name, value);
    }

    // Opened from the menu, which holds 程序… right after 外壳扩展….
    HWND OpenProgramsWindow() {
        HMENU menu = GetSubMenu(GetMenu(window_.hwnd()), 0);
        int at = 0;
        while (at < GetMenuItemCount(menu) &&
               GetMenuItemID(menu, at) != static_cast<UINT>(control_id::kProgramsCommand))
            ++at;
        EXPECT_EQ(GetMenuItemID(menu, at - 1), static_cast<UINT>(control_id::kHandlersCommand));
        wchar_t caption[64] = {};
        GetMenuStringW(menu, at, caption, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(caption), L"程序…");
        PostMessageW(window_.hwnd(), WM_COMMAND, control_id::kProgramsCommand, 0);
        EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return window_.window().programsWindow(); }));
        const ui::ProgramsWindow* opened = window_.window().programsWindow();
        return opened ? opened->hwnd() : nullptr;
    }

    ResolveFixture fixture_;
    WindowFixture window_;
};

TEST_F(ProgramsWindowTest, ListsEveryProgramAndTheClaimsOfTheOneSelected) {
    const HWND window = OpenProgramsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), L"程序");
    const HWND programs = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const HWND claims = FindWindowExW(window, programs, WC_LISTVIEWW, nullptr);
    ASSERT_NE(claims, nullptr);
    EXPECT_EQ(WindowFixture::Headers(programs),
              (std::vector<std::wstring>{L"程序", L"登记名", L"位置", L"声明的类型", L"现为默认", L"问题"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(programs, 0),
              (std::vector<std::wstring>{L"Brv Editor 编辑器", L"Brv Many", L"Brv Writer"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(programs, 1),
              (std::vector<std::wstring>{L"BrvEdit.1", L"Brv Many", L"Brv Writer"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(programs, 2),
              (std::vector<std::wstring>{L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(programs, 3), (std::vector<std::wstring>{L"1", L"10", L"2"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(programs, 4), (std::vector<std::wstring>{L"1", L"0", L"0"}));
    EXPECT_EQ(WindowFixture::Cell(programs, 0, 5), L"");
    const std::wstring writerProblems = WindowFixture::Cell(programs, 2, 5);
    EXPECT_NE(writerProblems.find(L"Brv.News.Gone"), std::wstring::npos) << "the missing ProgID is a problem";
    EXPECT_EQ(WindowFixture::RowCount(claims), 0) << "nothing selected, nothing claimed shown";
    const win32::StatusBar status(FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr));
    EXPECT_EQ(status.PanelText(1), L"共 3 个已登记的程序");

    // A real click on Brv Writer: the type it claims but does not hold, with
    // who does, and the scheme whose ProgID is gone.
    EXPECT_EQ(WindowFixture::Headers(claims),
              (std::vector<std::wstring>{L"类型或协议", L"ProgID", L"现为默认", L"现在由谁打开", L"来自", L"原因"}));
    WindowFixture::RealClick(programs, MiddleOfRow(programs, 2));
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::RowCount(claims) == 2; }));
    EXPECT_EQ(WindowFixture::ColumnTexts(claims, 0), (std::vector<std::wstring>{L".brvdoc", L"brvnews:"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(claims, 1), (std::vector<std::wstring>{L"Brv.Write", L"Brv.News.Gone"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(claims, 2), (std::vector<std::wstring>{L"否", L"否"}));
    EXPECT_NE(WindowFixture::Cell(claims, 0, 3).find(L"notepad"), std::wstring::npos)
        << WindowFixture::Cell(claims, 0, 3);
    EXPECT_EQ(WindowFixture::Cell(claims, 0, 4), L"扩展名键");
    EXPECT_NE(WindowFixture::Cell(claims, 0, 5).find(L"Brv.Edit"), std::wstring::npos);
    EXPECT_EQ(WindowFixture::Cell(claims, 1, 3), L"（无）");
    EXPECT_NE(WindowFixture::Cell(claims, 1, 5).find(L"没有注册"), std::wstring::npos);

    // The program that holds the type says so.
    WindowFixture::RealClick(programs, MiddleOfRow(programs, 0));
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::RowCount(claims) == 1; }));
    EXPECT_EQ(WindowFixture::Cell(claims, 0, 0), L".brvdoc");
    EXPECT_EQ(WindowFixture::Cell(claims, 0, 2), L"是");
    EXPECT_EQ(WindowFixture::Cell(claims, 0, 5), L"");

    SendKeys({VK_ESCAPE});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return !window_.window().programsWindow(); }));
}

// The counts sort as numbers; a second click reverses; the selected program
// stays selected, its claims still shown, wherever the sort moves it.
TEST_F(ProgramsWindowTest, SortsTheCountsAsNumbersAndKeepsTheSelection) {
    const HWND window = OpenProgramsWindow();
    ASSERT_NE(window, nullptr);
    const HWND programs = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const HWND claims = FindWindowExW(window, programs, WC_LISTVIEWW, nullptr);
    WindowFixture::RealClick(programs, MiddleOfRow(programs, 1));
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::RowCount(claims) == 10; }));

    const HWND header = ListView_GetHeader(programs);
    RECT item{};
    Header_GetItemRect(header, 3, &item);
    const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    WindowFixture::RealClick(header, middle);
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(programs, 3) == std::vector<std::wstring>{L"1", L"2", L"10"};
    })) << "sorted by the number claimed";
    EXPECT_EQ(WindowFixture::SelectedRow(programs), 2);
    EXPECT_EQ(WindowFixture::RowCount(claims), 10);
    // Far enough from the first click that the two make no double-click.
    WindowFixture::RealClick(header, {middle.x + 4 * GetSystemMetrics(SM_CXDOUBLECLK), middle.y});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(programs, 0) ==
               std::vector<std::wstring>{L"Brv Many", L"Brv Writer", L"Brv Editor 编辑器"};
    })) << "reversed by the second click";
    EXPECT_EQ(WindowFixture::SelectedRow(programs), 0);
    EXPECT_EQ(WindowFixture::Cell(claims, 0, 0), L".brvm0");
}

// Ctrl+C copies the selected row of the list that has the focus.
TEST_F(ProgramsWindowTest, CtrlCCopiesTheSelectedRowOfEitherList) {
    const HWND window = OpenProgramsWindow();
    ASSERT_NE(window, nullptr);
    const HWND programs = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const HWND claims = FindWindowExW(window, programs, WC_LISTVIEWW, nullptr);
    WindowFixture::RealClick(programs, MiddleOfRow(programs, 0));
    SendKeys({VK_CONTROL, 'C'});
    EXPECT_TRUE(RunProgramLoopUntil(
        window_.window(),
        [&] { return WindowFixture::ClipboardText() == L"Brv Editor 编辑器\tBrvEdit.1\tHKEY_LOCAL_MACHINE\t1\t1\t"; }))
        << "copied: " << testing::PrintToString(WindowFixture::ClipboardText());

    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::RowCount(claims) == 1; }));
    WindowFixture::RealClick(claims, MiddleOfRow(claims, 0));
    SendKeys({VK_CONTROL, 'C'});
    const std::wstring claimLine = std::wstring(L".brvdoc\tBrv.Edit\t是\t");
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(),
                                    [&] {
                                        const std::wstring copied = WindowFixture::ClipboardText();
                                        return copied.compare(0, claimLine.size(), claimLine) == 0;
                                    }))
        << "copied: " << testing::PrintToString(WindowFixture::ClipboardText());
}

// Ctrl+F finds by the registered name as well as the name Settings shows;
// a miss is said in the status bar and moves nothing.
TEST_F(ProgramsWindowTest, CtrlFFindsAProgramByEitherName) {
    const HWND window = OpenProgramsWindow();
    ASSERT_NE(window, nullptr);
    const HWND programs = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const win32::StatusBar status(FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr));

    SetFocus(programs);
    SendKeys({VK_CONTROL, 'F'});
    HWND dialog = nullptr;
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return (dialog = ShownFindDialog(window)) != nullptr; }))
        << "Ctrl+F opened no Find dialog";
    window_.TypeText(L"writer");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(programs) == 2; }));
    SetWindowTextW(GetDlgItem(dialog, edt1), L"brvedit.1");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(programs) == 0; }))
        << "found by the registered name";
    SetWindowTextW(GetDlgItem(dialog, edt1), L"nobody-here");
    SendKeys({VK_RETURN});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return status.PanelText(1) == L"找不到“nobody-here”"; }));
    EXPECT_EQ(WindowFixture::SelectedRow(programs), 0) << "the selection stays";

    // Every program holds "brv": the next after the selected one, then F3
    // in the list for the one after that; the count comes back.
    SetWindowTextW(GetDlgItem(dialog, edt1), L"brv");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(programs) == 1; }));
    EXPECT_EQ(status.PanelText(1), L"共 3 个已登记的程序");
    SendKeys({VK_ESCAPE});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return ShownFindDialog(window) == nullptr; }));
    SetForegroundWindow(window);
    SetFocus(programs);
    SendKeys({VK_F3});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(programs) == 2; }));
}

}  // namespace
