// 菜单 › 链接协议…: the window lists the fixture's schemes with what opens
// them, sorts on a real click on a header, copies a row on Ctrl+C, opens a
// scheme's 解析 window on a real double-click or Enter, and finds a scheme or
// a program with the Find dialog.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/protocol.h"
#include "resolve/resolve_fixture.h"
#include "support/list_window_input.h"
#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

const std::wstring kMailCommand = L"\"C:\\windows\\notepad.exe\" /mail \"%1\"";

POINT MiddleOfRow(HWND list, int row) {
    const RECT rect = WindowFixture::RowRect(list, row);
    return {rect.left + 6, (rect.top + rect.bottom) / 2};
}

void RealDoubleClick(HWND list, POINT point) {
    ClientToScreen(list, &point);
    SetCursorPos(point.x, point.y);
    INPUT inputs[4]{};
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(4, inputs, sizeof(INPUT));
}

class ProtocolsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.MachineClass(L"mailto", L"", L"URL:MailTo Protocol");
        fixture_.MachineClass(L"mailto", L"URL Protocol", L"");
        fixture_.MachineClass(L"mailto\\shell\\open\\command", L"", kMailCommand);
        fixture_.MachineClass(L"brvzoom", L"URL Protocol", L"");
        fixture_.MachineClass(L"brvzoom\\shell\\open\\command", L"", L"\"C:\\nowhere\\zoom.exe\" \"%1\"");
        fixture_.MachineProgId(L"Brv.Browser", L"Brv Browser", L"open", L"\"C:\\windows\\explorer.exe\" \"%1\"");
        const std::wstring choice =
            L"user\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice";
        fixture_.keys().SetString(choice, L"ProgId", L"Brv.Browser");
        fixture_.keys().SetString(choice, L"Hash", L"h4sh=");
        window_.window().SetRegistryRoots(fixture_.roots());
        SetForegroundWindow(window_.hwnd());
        WindowFixture::Pump();
    }

    HWND OpenProtocolsWindow() {
        // The menu holds the command after 导出…, a separator between them,
        // and 外壳扩展… after it.
        HMENU menu = GetSubMenu(GetMenu(window_.hwnd()), 0);
        int at = 0;
        while (at < GetMenuItemCount(menu) &&
               GetMenuItemID(menu, at) != static_cast<UINT>(control_id::kProtocolsCommand))
            ++at;
        EXPECT_EQ(GetMenuItemID(menu, at + 1), static_cast<UINT>(control_id::kHandlersCommand));
        EXPECT_EQ(GetMenuItemID(menu, at - 2), static_cast<UINT>(control_id::kExportCommand));
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, at - 1, TRUE, &info);
        EXPECT_TRUE(info.fType & MFT_SEPARATOR);
        PostMessageW(window_.hwnd(), WM_COMMAND, control_id::kProtocolsCommand, 0);
        EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return window_.window().protocolsWindow(); }));
        const ui::ProtocolsWindow* opened = window_.window().protocolsWindow();
        return opened ? opened->hwnd() : nullptr;
    }

    ResolveFixture fixture_;
    WindowFixture window_;
};

TEST_F(ProtocolsWindowTest, ListsEverySchemeWithWhatOpensItAndSortsOnAHeaderClick) {
    const HWND window = OpenProtocolsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Caption(window), L"链接协议");
    const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    EXPECT_EQ(WindowFixture::Headers(list),
              (std::vector<std::wstring>{L"协议", L"打开程序", L"来源", L"问题", L"命令"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0), (std::vector<std::wstring>{L"brvzoom:", L"https:", L"mailto:"}));
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 1),
              (std::vector<std::wstring>{L"C:\\nowhere\\zoom.exe", L"C:\\windows\\explorer.exe",
                                         L"C:\\windows\\notepad.exe"}));
    EXPECT_EQ(WindowFixture::Cell(list, 1, 2), resolve::LayerName(resolve::Layer::UserChoice));
    EXPECT_NE(WindowFixture::Cell(list, 0, 3).find(L"C:\\nowhere\\zoom.exe"), std::wstring::npos);
    EXPECT_EQ(WindowFixture::Cell(list, 2, 4), kMailCommand);

    // A real click on the 来源 header sorts by it (用户选择 before 链接协议键 in
    // code-point order, ties by scheme); a second click reverses the order.
    const HWND header = ListView_GetHeader(list);
    RECT item{};
    Header_GetItemRect(header, 2, &item);
    const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    WindowFixture::RealClick(header, middle);
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(list, 0) == std::vector<std::wstring>{L"https:", L"brvzoom:", L"mailto:"};
    })) << "sorted by the source";
    // Far enough from the first click that the two make no double-click.
    WindowFixture::RealClick(header, {middle.x + 4 * GetSystemMetrics(SM_CXDOUBLECLK), middle.y});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] {
        return WindowFixture::ColumnTexts(list, 0) == std::vector<std::wstring>{L"brvzoom:", L"mailto:", L"https:"};
    })) << "reversed by the second click";
}

TEST_F(ProtocolsWindowTest, CtrlCCopiesTheRowAndADoubleClickOrEnterOpensItsExplainWindow) {
    const HWND window = OpenProtocolsWindow();
    ASSERT_NE(window, nullptr);
    const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const ui::ProtocolsWindow& protocols = *window_.window().protocolsWindow();

    WindowFixture::RealClick(list, MiddleOfRow(list, 2));
    SendKeys({VK_CONTROL, 'C'});
    EXPECT_TRUE(
        RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::ClipboardText() == protocols.RowText(2); }));
    EXPECT_EQ(WindowFixture::ClipboardText().substr(0, 8), L"mailto:\t");

    RealDoubleClick(list, MiddleOfRow(list, 2));
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return protocols.explainWindows().Find(L"mailto:"); }));
    const HWND mail = protocols.explainWindows().Find(L"mailto:")->hwnd();
    EXPECT_EQ(Caption(mail), L"解析 mailto:");
    const HWND chain = FindWindowExW(mail, nullptr, WC_LISTVIEWW, nullptr);
    EXPECT_EQ(WindowFixture::RowCount(chain),
              static_cast<int>(resolve::ExplainProtocol(L"mailto", fixture_.roots()).steps.size()));
    const HWND winner = FindWindowExW(mail, nullptr, WC_EDITW, nullptr);
    wchar_t sentence[512] = {};
    GetWindowTextW(winner, sentence, 512);
    EXPECT_EQ(std::wstring(sentence), L"打开 mailto: 链接时运行：" + kMailCommand + L"（来自 链接协议键）");

    SetForegroundWindow(window);
    WindowFixture::RealClick(list, MiddleOfRow(list, 1));
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return protocols.explainWindows().Find(L"https:"); }));
    EXPECT_EQ(Caption(protocols.explainWindows().Find(L"https:")->hwnd()), L"解析 https:");
}

// Ctrl+F, typed text and Enter, as a user finds; F3 for the next match; a
// search that finds nothing says so in the status bar and moves nothing.
TEST_F(ProtocolsWindowTest, CtrlFFindsASchemeOrAProgramAndSaysWhenNothingIsFound) {
    const HWND window = OpenProtocolsWindow();
    ASSERT_NE(window, nullptr);
    const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    const win32::StatusBar status(FindWindowExW(window, nullptr, STATUSCLASSNAMEW, nullptr));
    ASSERT_NE(status.hwnd(), nullptr);
    EXPECT_EQ(status.PanelText(1), L"共 3 个链接协议");

    SendKeys({VK_CONTROL, 'F'});
    HWND dialog = nullptr;
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return (dialog = ShownFindDialog(window)) != nullptr; }))
        << "Ctrl+F opened no Find dialog";
    window_.TypeText(L"explorer");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 1; }))
        << "the program's column is searched";
    EXPECT_EQ(WindowFixture::Cell(list, 1, 0), L"https:");

    // A scheme with its colon; then a text no row holds.
    SetWindowTextW(GetDlgItem(dialog, edt1), L"mailto:");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 2; }));
    SetWindowTextW(GetDlgItem(dialog, edt1), L"nowhere-at-all");
    SendKeys({VK_RETURN});
    EXPECT_TRUE(
        RunProgramLoopUntil(window_.window(), [&] { return status.PanelText(1) == L"找不到“nowhere-at-all”"; }));
    EXPECT_EQ(WindowFixture::SelectedRow(list), 2) << "the selection stays";

    // A match again: the count comes back, round the end to brvzoom:.
    SetWindowTextW(GetDlgItem(dialog, edt1), L"exe");
    SendKeys({VK_RETURN});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 0; }));
    EXPECT_EQ(status.PanelText(1), L"共 3 个链接协议");

    // Esc closes the dialog only; F3 in the list finds the next match.
    SendKeys({VK_ESCAPE});
    ASSERT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return ShownFindDialog(window) == nullptr; }));
    EXPECT_TRUE(IsWindowVisible(window));
    SetForegroundWindow(window);
    SetFocus(list);
    SendKeys({VK_F3});
    EXPECT_TRUE(RunProgramLoopUntil(window_.window(), [&] { return WindowFixture::SelectedRow(list) == 1; }));
}

}  // namespace
