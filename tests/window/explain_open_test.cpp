// Real double-clicks, Enter, right-clicks and the context-menu keys open the
// 解析 window for the row they were aimed at, and the row's context menu
// copies what it says it copies.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/resolve_fixture.h"
#include "support/window_fixture.h"

namespace {

std::wstring Caption(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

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

// Real keys, pressed in order and released in reverse, left in the queue for
// the program's own loop.
void SendKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) inputs.push_back({INPUT_KEYBOARD, {.ki = {key, 0, 0, 0, 0}}});
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        inputs.push_back({INPUT_KEYBOARD, {.ki = {*key, 0, KEYEVENTF_KEYUP, 0, 0}}});
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Handles messages as the program's own loop does until the condition holds,
// or for ten seconds at most.
void RunProgramLoopUntil(ui::MainWindow& window, const std::function<bool()>& done) {
    const ULONGLONG giveUpAt = GetTickCount64() + 10000;
    while (!done() && GetTickCount64() < giveUpAt) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (window.PreTranslate(message)) continue;
            if (IsDialogMessageW(window.hwnd(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// Until something new is on the clipboard.
std::function<bool()> ClipboardChanged() {
    const DWORD before = GetClipboardSequenceNumber();
    return [before] { return GetClipboardSequenceNumber() != before; };
}

class ExplainOpenTest : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"alpha", L"beta", L"gamma"}) {
            const std::wstring extension = L"." + std::wstring(name);
            const std::wstring progId = std::wstring(name) + L"file";
            fixture_.MachineClass(extension, L"", progId);
            fixture_.MachineProgId(progId, std::wstring(name) + L" 文档", L"open",
                                   L"C:\\windows\\" + std::wstring(name) + L".exe \"%1\"");
        }
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_READ, &classes_),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
        window_.window().SetRegistryRoots(fixture_.roots());
        window_.ChooseScan();
        ASSERT_EQ(WindowFixture::ColumnTexts(window_.FileList(), 0),
                  (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
        SetForegroundWindow(window_.hwnd());
        WindowFixture::Pump();
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.keys().root());
        RegCloseKey(classes_);
    }

    // The one open 解析 window, or nullptr when none or more than one is open.
    HWND OnlyExplainWindow() {
        if (window_.window().explainWindows().OpenCount() != 1) return nullptr;
        for (const wchar_t* extension : {L".alpha", L".beta", L".gamma"})
            if (const ui::ExplainWindow* open = window_.window().explainWindows().Find(extension)) return open->hwnd();
        return nullptr;
    }

    ResolveFixture fixture_;
    HKEY classes_ = nullptr;
    WindowFixture window_;
};

struct OpenCase {
    const char* what;
    int row;
    std::function<void(HWND list, int row)> act;
};

TEST_F(ExplainOpenTest, EachWayOfOpeningOpensTheWindowForTheRightRow) {
    const OpenCase cases[] = {
        {"a double-click", 1, [](HWND list, int row) { RealDoubleClick(list, MiddleOfRow(list, row)); }},
        {"Enter on the selected row", 2,
         [](HWND list, int row) {
             WindowFixture::RealClick(list, MiddleOfRow(list, row));
             SendKeys({VK_RETURN});
         }},
        {"解析… from a right-click's menu", 0,
         [](HWND list, int row) {
             WindowFixture::AnswerNextMenu(1);
             POINT point = MiddleOfRow(list, row);
             ClientToScreen(list, &point);
             SetCursorPos(point.x, point.y);
             INPUT inputs[2]{};
             inputs[0].type = inputs[1].type = INPUT_MOUSE;
             inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
             inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
             SendInput(2, inputs, sizeof(INPUT));
         }},
        {"解析… from the context-menu key", 1,
         [](HWND list, int row) {
             WindowFixture::RealClick(list, MiddleOfRow(list, row));
             WindowFixture::AnswerNextMenu(1);
             SendKeys({VK_APPS});
         }},
        {"解析… from Shift+F10", 2,
         [](HWND list, int row) {
             WindowFixture::RealClick(list, MiddleOfRow(list, row));
             WindowFixture::AnswerNextMenu(1);
             SendKeys({VK_SHIFT, VK_F10});
         }},
    };
    const HWND list = window_.FileList();
    for (const OpenCase& c : cases) {
        const std::wstring extension = L"." + WindowFixture::Cell(list, c.row, 0);
        c.act(list, c.row);
        RunProgramLoopUntil(window_.window(), [this] { return OnlyExplainWindow() != nullptr; });
        const HWND opened = OnlyExplainWindow();
        ASSERT_NE(opened, nullptr) << c.what;
        EXPECT_EQ(Caption(opened), L"解析 " + extension) << c.what;
        const HWND chain = FindWindowExW(opened, nullptr, WC_LISTVIEWW, nullptr);
        EXPECT_EQ(WindowFixture::RowCount(chain),
                  static_cast<int>(resolve::Explain(extension, fixture_.roots()).steps.size()))
            << c.what;
        // The row aimed at is the one the details pane shows, too.
        EXPECT_EQ(window_.Text(control_id::kExtensionText), extension) << c.what;
        DestroyWindow(opened);
        WindowFixture::Pump();
    }
}

TEST_F(ExplainOpenTest, TheContextMenuCopiesTheExtensionAndTheOpenCommand) {
    const HWND list = window_.FileList();
    WindowFixture::AnswerNextMenu(2);
    std::function<bool()> copied = ClipboardChanged();
    WindowFixture::RealClick(list, MiddleOfRow(list, 1), true);
    RunProgramLoopUntil(window_.window(), copied);
    EXPECT_EQ(WindowFixture::ClipboardText(), L".beta");
    // A right-click shows the row's details first, as it always has.
    EXPECT_EQ(window_.Text(control_id::kExtensionText), L".beta");

    WindowFixture::AnswerNextMenu(3);
    copied = ClipboardChanged();
    WindowFixture::RealClick(list, MiddleOfRow(list, 2), true);
    RunProgramLoopUntil(window_.window(), copied);
    EXPECT_EQ(WindowFixture::ClipboardText(), L"C:\\windows\\gamma.exe \"%1\"");
    EXPECT_EQ(window_.window().explainWindows().OpenCount(), 0);
}

}  // namespace
