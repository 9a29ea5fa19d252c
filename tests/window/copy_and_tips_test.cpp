// Full command lines: a tooltip with a cut-short cell's whole text, and
// Ctrl+C on either list, read back from the clipboard as Unicode. Real
// mouse and keys throughout.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/class_root_fixture.h"
#include "support/window_fixture.h"
#include "win32/controls.h"
#include "window/texts.h"

namespace {

const std::wstring kLongCommand =
    L"\"C:\\Program Files\\Long Type Tools\\Version 12.4\\Build 2026\\Release\\longtype.exe\" /open \"%1\" "
    L"/profile \"Default User Settings\" /log \"C:\\Users\\Public\\Documents\\Long Type\\logs\\Release\"";

const std::wstring kLongTypeName = L"WIDE DOCUMENT MMMM WWWW MMMM WWWW";

void PutOnClipboard(const std::wstring& text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The texts of this thread's tooltips that are showing now.
std::vector<std::wstring> ShownTips() {
    std::vector<std::wstring> texts;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (std::wstring(className) == TOOLTIPS_CLASSW && IsWindowVisible(window)) {
                // Each tooltip here has one tool; its text is what shows.
                TTTOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) {
                    std::vector<wchar_t> buffer(4096);
                    tool.lpszText = buffer.data();
                    SendMessageW(window, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
                    reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(buffer.data());
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class CopyAndTipsTest : public testing::Test {
protected:
    void SetUp() override {
        root.AddExtension(L".longtype", L"longtypefile", L"Long Type document");
        root.SetDefault(L"longtypefile\\shell\\open", L"打开");
        root.SetDefault(L"longtypefile\\shell\\open\\command", kLongCommand);
        root.SetDefault(L"longtypefile\\shell\\print\\command", L"longtype.exe /p \"%1\"");
        root.AddExtension(L".short", L"shortfile", L"短 文档");
        root.AddExtension(L".wide", L"widefile", kLongTypeName);
        window.ChooseScan();
        SetForegroundWindow(window.hwnd());
        window.SettleAsProgram();
    }
    POINT CellPoint(HWND list, int row, int column, int fromLeft = 6) {
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        return {cell.left + fromLeft, (cell.top + cell.bottom) / 2};
    }
    void ClickCell(HWND list, int row, int column) {
        Sleep(GetDoubleClickTime());
        WindowFixture::RealClick(list, CellPoint(list, row, column));
    }
    // Rests the pointer on a point of a list, with a small real move there, long enough for a tip.
    void HoverAt(HWND list, POINT point) {
        ClientToScreen(list, &point);
        for (int offset : {3, 0}) {
            SetCursorPos(point.x + offset, point.y);
            INPUT move{};
            move.type = INPUT_MOUSE;
            move.mi.dwFlags = MOUSEEVENTF_MOVE;
            SendInput(1, &move, sizeof move);
            window.SettleAsProgram();
        }
        for (int round = 0; round < 8; ++round) window.SettleAsProgram();
    }
    ClassRootFixture root;
    WindowFixture window;
};

// Resting on a cell whose text the list cuts short shows the whole text;
// on a cell shown whole, no such tip. The file list keeps its tooltip
// inviting a right click, which gives way while a cell's tip shows.
TEST_F(CopyAndTipsTest, RestingOnACutShortCellShowsItsWholeText) {
    ClickCell(window.FileList(), 0, 0);
    const HWND verbs = window.VerbList();
    ASSERT_EQ(WindowFixture::Cell(verbs, 0, 1), kLongCommand);
    HoverAt(verbs, CellPoint(verbs, 0, 1, 40));
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{kLongCommand}) << "the cut-short command";
    HoverAt(verbs, CellPoint(verbs, 1, 0));
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{}) << "the caption print fits its cell";

    const HWND files = window.FileList();
    ASSERT_EQ(WindowFixture::Cell(files, 2, 1), kLongTypeName);
    HoverAt(files, CellPoint(files, 2, 1, 20));
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{kLongTypeName})
        << "the type name runs past the list's edge, and one tip shows at a time";
    HoverAt(files, CellPoint(files, 1, 0));
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{ui::text::kFileListTooltip}) << "short fits";
}

}  // namespace

namespace {

// Ctrl+C on the focused list puts its selected row on the clipboard, as
// tab-separated Unicode text; Ctrl alone, C alone or Ctrl+Shift+C copy nothing.
TEST_F(CopyAndTipsTest, CtrlCCopiesTheSelectedRowOfEitherList) {
    const HWND files = window.FileList();
    const HWND verbs = window.VerbList();
    const struct {
        const char* what;
        HWND list;
        int row;
        std::vector<WORD> keys;
        std::wstring expected;  // empty: the row's two cells, tab-separated
    } cases[] = {
        {"file list: extension and type name", files, 1, {VK_CONTROL, 'C'}, L""},
        {"file list, C alone", files, 0, {'C'}, L"untouched"},
        {"file list, Ctrl+Shift+C", files, 0, {VK_CONTROL, VK_SHIFT, 'C'}, L"untouched"},
        {"verb list: caption and whole command", verbs, 0, {VK_CONTROL, 'C'}, L""},
        {"verb list, second verb", verbs, 1, {VK_CONTROL, 'C'}, L"print\tlongtype.exe /p \"%1\""},
    };
    ASSERT_EQ(WindowFixture::Cell(files, 1, 0), L"short");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickCell(files, 0, 0);  // .longtype, whose verbs the verb list then shows
        ClickCell(c.list, c.row, 0);
        ASSERT_EQ(GetFocus(), c.list);
        PutOnClipboard(L"untouched");
        if (c.keys.size() == 1) window.PressKeys({c.keys[0]});
        if (c.keys.size() == 2) window.PressKeys({c.keys[0], c.keys[1]});
        if (c.keys.size() == 3) window.PressKeys({c.keys[0], c.keys[1], c.keys[2]});
        // Empty: the row as the list shows it, which under code page 1252
        // has question marks for the Chinese texts.
        const std::wstring shown =
            WindowFixture::Cell(c.list, c.row, 0) + L"\t" + WindowFixture::Cell(c.list, c.row, 1);
        EXPECT_EQ(WindowFixture::ClipboardText(), c.expected.empty() ? shown : c.expected);
    }
}

}  // namespace
