// 查找 with the platform's Find dialog, worked as a user works it: Ctrl+F,
// typing into its box, Enter and its buttons, F3 on the window.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/class_root_fixture.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

// The Find dialog the window owns, if one is showing.
HWND ShownFindDialog(HWND owner) {
    struct Search {
        HWND owner, found;
    } search{owner, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring(className) == L"#32770" && GetWindow(window, GW_OWNER) == s.owner &&
                IsWindowVisible(window))
                s.found = window;
            return s.found == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

POINT CenterOf(HWND control) {
    RECT rect{};
    GetClientRect(control, &rect);
    return {rect.right / 2, rect.bottom / 2};
}

class FindTest : public testing::Test {
protected:
    void SetUp() override {
        root.AddExtension(L".alpha", L"alphafile", L"Alpha Sheet");
        root.AddExtension(L".bravo", L"bravofile", L"Bravo Notes");
        root.AddExtension(L".charlie", L"charliefile", L"Sheet Music");
        root.AddExtension(L".delta", L"deltafile", L"Delta");
        window.ChooseScan();
        SetForegroundWindow(window.hwnd());
        window.SettleAsProgram();
        ASSERT_EQ(WindowFixture::ColumnTexts(window.FileList(), 0),
                  (std::vector<std::wstring>{L"alpha", L"bravo", L"charlie", L"delta"}));
        ASSERT_EQ(WindowFixture::SelectedRow(window.FileList()), 3) << "the scan selects its last row";
    }
    HWND OpenFindDialogByKeys() {
        window.PressKeys({VK_CONTROL, 'F'});
        return ShownFindDialog(window.hwnd());
    }
    void Click(HWND dialog, int control) {
        WindowFixture::RealClick(GetDlgItem(dialog, control), CenterOf(GetDlgItem(dialog, control)));
        window.SettleAsProgram();
    }
    void ExpectFound(const std::wstring& extension) {
        const int row = WindowFixture::SelectedRow(window.FileList());
        ASSERT_GE(row, 0);
        EXPECT_EQ(WindowFixture::Cell(window.FileList(), row, 0), extension);
        EXPECT_EQ(ReadShownPane(window).extension, L"." + extension) << "a match shows its details";
        EXPECT_NE(window.StatusPanel(2).find(L"扫描完毕"), std::wstring::npos) << "no notice stays after a match";
    }
    ClassRootFixture root;
    WindowFixture window;
};

TEST_F(FindTest, FindsForwardAndBackRoundTheEndAndF3FindsTheNext) {
    const HWND dialog = OpenFindDialogByKeys();
    ASSERT_NE(dialog, nullptr) << "Ctrl+F opened no Find dialog";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1))) << "whole-word matching is not offered";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, chx2))) << "match case is offered";

    // Typed into its box; Enter is its default button 查找下一个.
    window.TypeText(L"sheet");
    ASSERT_EQ(win32::WindowText(GetDlgItem(dialog, edt1)), L"sheet");
    window.PressKeys({VK_RETURN});
    ExpectFound(L"alpha");  // forward from the last row, round the end
    window.PressKeys({VK_RETURN});
    ExpectFound(L"charlie");  // by its type name, Sheet Music

    // Up, then 查找下一个: back to the one before.
    Click(dialog, rad1);
    Click(dialog, IDOK);
    ExpectFound(L"alpha");
    Click(dialog, rad2);

    // F3 on the window finds the next match of the same search.
    SetForegroundWindow(window.hwnd());
    SetFocus(window.FileList());
    window.SettleAsProgram();
    window.PressKeys({VK_F3});
    ExpectFound(L"charlie");
    window.PressKeys({VK_F3});
    ExpectFound(L"alpha");

    // The extension as the pane shows it, with its full stop.
    SetForegroundWindow(dialog);
    SetWindowTextW(GetDlgItem(dialog, edt1), L"");
    SetFocus(GetDlgItem(dialog, edt1));
    window.TypeText(L".d");
    Click(dialog, IDOK);
    ExpectFound(L"delta");
}

TEST_F(FindTest, NothingFoundIsSaidInTheStatusAreaAndChangesNothing) {
    const HWND dialog = OpenFindDialogByKeys();
    ASSERT_NE(dialog, nullptr);
    window.TypeText(L"sheet");
    Click(dialog, chx2);  // match case: no type name holds "sheet" in small letters
    Click(dialog, IDOK);
    EXPECT_EQ(window.StatusPanel(2), L"找不到“sheet”");
    EXPECT_EQ(WindowFixture::SelectedRow(window.FileList()), 3) << "the selection stays";
    EXPECT_EQ(ReadShownPane(window), Pane{}) << "the pane stays as it was";
    EXPECT_EQ(ShownFindDialog(window.hwnd()), dialog) << "no message box, the dialog stays";

    // Without match case it is found, and the notice goes.
    Click(dialog, chx2);
    Click(dialog, IDOK);
    ExpectFound(L"alpha");

    // Esc closes the dialog; Ctrl+F brings it back with the same text.
    SetForegroundWindow(dialog);
    window.PressKeys({VK_ESCAPE});
    EXPECT_EQ(ShownFindDialog(window.hwnd()), nullptr);
    const HWND again = OpenFindDialogByKeys();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(win32::WindowText(GetDlgItem(again, edt1)), L"sheet");
}

// F3 before any search opens the dialog.
TEST_F(FindTest, F3BeforeAnySearchOpensTheDialog) {
    SetFocus(window.FileList());
    window.PressKeys({VK_F3});
    EXPECT_NE(ShownFindDialog(window.hwnd()), nullptr);
}

// Esc closes the dialog and the user goes on in the list, from the row
// found: Down moves to the next row and shows it.
TEST_F(FindTest, AfterTheDialogClosesTheFocusIsOnTheRowFound) {
    const HWND dialog = OpenFindDialogByKeys();
    ASSERT_NE(dialog, nullptr);
    window.TypeText(L"bravo");
    window.PressKeys({VK_RETURN});
    ExpectFound(L"bravo");
    window.PressKeys({VK_ESCAPE});
    ASSERT_EQ(ShownFindDialog(window.hwnd()), nullptr);
    window.SettleAsProgram();
    EXPECT_EQ(GetFocus(), window.FileList());
    window.PressKeys({VK_DOWN});
    ExpectFound(L"charlie");
}

// F5 scans again, as in every Windows list: a type registered since shows.
TEST_F(FindTest, F5ScansAgain) {
    root.AddExtension(L".echo", L"echofile", L"Echo");
    SetFocus(window.FileList());
    window.PressKeys({VK_F5});
    for (int round = 0; round < 200 && window.window().IsScanning(); ++round) window.SettleAsProgram();
    EXPECT_EQ(WindowFixture::ColumnTexts(window.FileList(), 0),
              (std::vector<std::wstring>{L"alpha", L"bravo", L"charlie", L"delta", L"echo"}));
}

}  // namespace
