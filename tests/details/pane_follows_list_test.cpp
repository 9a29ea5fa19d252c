// The details pane never shows what the list no longer holds, and the verb
// list starts at its left edge for every extension, driven by real input.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "details_fixture.h"

namespace {

POINT MiddleOfRow(HWND list, int row) {
    const RECT rect = WindowFixture::RowRect(list, row);
    return {rect.left + 6, (rect.top + rect.bottom) / 2};
}

bool ShowsOnlyBackground(const win32::PictureBox& box, COLORREF background) {
    for (int y = 0; y < box.Size().cy; ++y)
        for (int x = 0; x < box.Size().cx; ++x)
            if (box.PixelAt(x, y) != background) return false;
    return true;
}

int HorizontalScroll(HWND list) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    GetScrollInfo(list, SB_HORZ, &info);
    return info.nPos;
}

class PaneFollowsListTest : public testing::Test {
protected:
    void SetUp() override {
        f.root.AddExtension(L".alpha", L"alphafile", L"Alpha document");
        f.root.SetDefault(L"alphafile\\DefaultIcon", L"shell32.dll,3");
        f.root.SetDefault(L"alphafile\\shell\\open\\command",
                          L"\"C:\\Program Files\\Alpha Suite\\Release\\alpha.exe\" /open \"%1\" /profile default");
        f.root.AddExtension(L".beta", L"betafile", L"Beta document");
        f.root.SetDefault(L"betafile\\shell\\edit\\command",
                          L"\"C:\\Program Files\\Beta Editor\\Release\\beta.exe\" /edit \"%1\" /log verbose");
        f.root.AddExtension(L".gamma", L"gammafile", L"Gamma document");
        f.Scan();
        SetForegroundWindow(f.window.hwnd());
        WindowFixture::Pump();
        ASSERT_EQ(WindowFixture::ColumnTexts(f.window.FileList(), 0),
                  (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    }
    void ClickRowOf(const std::wstring& extension) {
        const HWND list = f.window.FileList();
        WindowFixture::RealClick(list, MiddleOfRow(list, f.RowOf(extension)));
    }
    DetailsFixture f;
};

// A type shown before a rescan may be gone afterwards; the scan's own
// selection of its last row still shows nothing.
TEST_F(PaneFollowsListTest, ARescanEmptiesThePaneItShowedARowIn) {
    ClickRowOf(L"alpha");
    ASSERT_EQ(f.ReadPane().extension, L".alpha");
    ASSERT_FALSE(ShowsOnlyBackground(f.window.window().largeIconPicture(), GetSysColor(COLOR_WINDOWTEXT)));
    f.root.DeleteTree(L".alpha");

    f.window.ChooseMenuCommandByKeys(0);  // 开始扫描
    ASSERT_EQ(WindowFixture::ColumnTexts(f.window.FileList(), 0), (std::vector<std::wstring>{L"beta", L"gamma"}));
    EXPECT_EQ(WindowFixture::SelectedRow(f.window.FileList()), 1) << "the scan selects its last row";
    EXPECT_EQ(f.ReadPane(), Pane{}) << "every box and the verb list empty";
    EXPECT_TRUE(ShowsOnlyBackground(f.window.window().largeIconPicture(), GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_TRUE(ShowsOnlyBackground(f.window.window().smallIconPicture(), GetSysColor(COLOR_BTNFACE)));

    // The pane comes back with the user's next choice.
    Sleep(GetDoubleClickTime());  // beta is now where alpha was clicked: no double click
    ClickRowOf(L"beta");
    EXPECT_EQ(f.ReadPane().extension, L".beta");
    EXPECT_EQ(f.ReadPane().classKey, L"betafile");
}

// Scrolled to the right, the verb list hides its 打开方式 column; the next
// extension shown, another or the same again, starts at the left edge.
TEST_F(PaneFollowsListTest, TheVerbListStartsAtItsLeftEdgeForEveryExtensionShown) {
    const HWND verbs = f.window.VerbList();
    const struct {
        const wchar_t* scrolled;
        const wchar_t* next;
    } cases[] = {{L"alpha", L"beta"}, {L"beta", L"beta"}, {L"beta", L"alpha"}, {L"alpha", L"gamma"}};
    for (const auto& [scrolled, next] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(scrolled) + L" then " + next));
        // A second click on the row clicked last would be a double click,
        // which opens the row's 解析 window over this one.
        Sleep(GetDoubleClickTime());
        ClickRowOf(scrolled);
        ASSERT_EQ(WindowFixture::RowCount(verbs), 1);
        // Real clicks on the scroll bar, right of its thumb. (Wine's
        // dxyLineButton is not the arrow's width.)
        SCROLLBARINFO bar{};
        bar.cbSize = sizeof bar;
        ASSERT_TRUE(GetScrollBarInfo(verbs, OBJID_HSCROLL, &bar));
        POINT pageRight{bar.rcScrollBar.right - GetSystemMetrics(SM_CXHSCROLL) - 4,
                        (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2};
        ScreenToClient(verbs, &pageRight);
        WindowFixture::RealClick(verbs, pageRight);
        WindowFixture::RealClick(verbs, pageRight);
        ASSERT_GT(HorizontalScroll(verbs), 0) << "the clicks did not scroll the verb list";

        ClickRowOf(next);
        EXPECT_EQ(f.ReadPane().extension, L"." + std::wstring(next));
        EXPECT_EQ(HorizontalScroll(verbs), 0);
        RECT first{};
        ListView_GetItemRect(verbs, 0, &first, LVIR_BOUNDS);
        if (WindowFixture::RowCount(verbs) > 0) {
            EXPECT_EQ(first.left, 0) << "the first column starts at the edge";
        }
        RECT header{};
        Header_GetItemRect(ListView_GetHeader(verbs), 0, &header);
        POINT headerLeft{header.left, 0};
        MapWindowPoints(ListView_GetHeader(verbs), verbs, &headerLeft, 1);
        EXPECT_EQ(headerLeft.x, 0) << "the header starts at the edge";
    }
}

}  // namespace
