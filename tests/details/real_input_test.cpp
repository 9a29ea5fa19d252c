// The details pane driven by real input through the system's input queue:
// mouse clicks with either button, and key presses on the focused list.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "details_fixture.h"

namespace {

// SendInput only puts the key in the system's queue, and it goes to whatever window has the
// keyboard focus, so the list must be focused in the foreground window first. Ten rounds of 20 ms
// give the key about 200 ms to arrive and be handled before the caller reads the pane.
void PressRealKey(WORD virtualKey) {
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = virtualKey;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    for (int round = 0; round < 10; ++round) {
        Sleep(20);
        WindowFixture::Pump();
    }
}

POINT MiddleOfRow(HWND list, int row) {
    const RECT rect = WindowFixture::RowRect(list, row);
    return {rect.left + 6, (rect.top + rect.bottom) / 2};
}

class RealInputTest : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"one", L"two", L"three"}) {
            const std::wstring className = std::wstring(name) + L"file";
            f.root.AddExtension(L"." + std::wstring(name), className, className + L" type");
            f.root.SetDefault(className + L"\\shell\\open\\command", std::wstring(name) + L".exe");
        }
        f.Scan();
        SetForegroundWindow(f.window.hwnd());
        WindowFixture::Pump();
        // The rows stand in name order, not in the order registered, so row 1 is three and row 2
        // is two; the tests below rely on these numbers.
        ASSERT_EQ(WindowFixture::ColumnTexts(f.window.FileList(), 0),
                  (std::vector<std::wstring>{L"one", L"three", L"two"}));
    }
    void ExpectPaneShows(const std::wstring& extension) {
        const Pane pane = f.ReadPane();
        EXPECT_EQ(pane.extension, L"." + extension);
        EXPECT_EQ(pane.classKey, extension + L"file");
        EXPECT_EQ(pane.typeName, f.TypeNameOfRow(f.RowOf(extension)));
        EXPECT_EQ(pane.verbs, (std::vector<Verb>{{L"open", extension + L".exe"}}));
    }
    DetailsFixture f;
};

TEST_F(RealInputTest, LeftAndRightClicksShowTheClickedRow) {
    const HWND list = f.window.FileList();
    WindowFixture::RealClick(list, MiddleOfRow(list, 0));
    ExpectPaneShows(L"one");
    // The row differs from the one clicked before, so the right click must change the pane by
    // itself.
    WindowFixture::RealClick(list, MiddleOfRow(list, 2), true);
    ExpectPaneShows(L"two");
    WindowFixture::RealClick(list, MiddleOfRow(list, 1));
    ExpectPaneShows(L"three");
    // Below the rows: the extension recorded last, with one full stop.
    WindowFixture::RealClick(list, f.EmptySpot());
    // Row 1 was clicked last while two is the last row, so this tells the last choice from the
    // last row listed.
    ExpectPaneShows(L"three");
}

TEST_F(RealInputTest, ArrowKeysOnTheFocusedListShowTheSelectedRow) {
    const HWND list = f.window.FileList();
    WindowFixture::RealClick(list, MiddleOfRow(list, 0));
    ASSERT_EQ(GetFocus(), list);
    // From row 0 the keys lead to row 1, row 2 and back to row 1: three, two, three.
    PressRealKey(VK_DOWN);
    ExpectPaneShows(L"three");
    PressRealKey(VK_DOWN);
    ExpectPaneShows(L"two");
    PressRealKey(VK_UP);
    ExpectPaneShows(L"three");
}

}  // namespace
