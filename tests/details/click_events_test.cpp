// How clicks, right-clicks and keyboard moves on the extension list decide
// what the details pane shows, driven through the real list control.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "details_fixture.h"

namespace {

// Three extensions, enumerated in this order: .alpha, .beta, .gamma. Each
// has its own class, type name and number of verbs.
void ThreeExtensions(ClassRootFixture& root) {
    const struct {
        const wchar_t* extension;
        const wchar_t* className;
        int verbs;
    } registrations[] = {{L".alpha", L"alphafile", 3}, {L".beta", L"betafile", 1}, {L".gamma", L"gammafile", 0}};
    for (const auto& r : registrations) {
        root.AddExtension(r.extension, r.className, std::wstring(r.className) + L" document");
        root.SetDefault(std::wstring(r.className) + L"\\DefaultIcon", std::wstring(r.className) + L".dll,1");
        for (int verb = 0; verb < r.verbs; ++verb)
            root.SetDefault(std::wstring(r.className) + L"\\shell\\verb" + std::to_wstring(verb) + L"\\command",
                            std::wstring(r.className) + L".exe " + std::to_wstring(verb));
    }
}

class ClickEventsTest : public testing::Test {
protected:
    void SetUp() override {
        ThreeExtensions(f.root);
        f.Scan();
        ASSERT_EQ(WindowFixture::ColumnTexts(f.window.FileList(), 0),
                  (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    }
    // The pane shows the row's extension and the row's own type name.
    void ExpectPaneShowsRow(int row) {
        const Pane pane = f.ReadPane();
        EXPECT_EQ(pane.extension, L"." + WindowFixture::Cell(f.window.FileList(), row, 0));
        EXPECT_EQ(pane.typeName, f.TypeNameOfRow(row));
        EXPECT_EQ(pane.classKey, WindowFixture::Cell(f.window.FileList(), row, 0) + L"file");
    }
    DetailsFixture f;
};

TEST_F(ClickEventsTest, TheScanSelectingItsLastRowShowsNothing) {
    EXPECT_EQ(WindowFixture::SelectedRow(f.window.FileList()), 2);
    EXPECT_EQ(f.ReadPane().extension, L"");
    EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), 0);
}

TEST_F(ClickEventsTest, EachClickShowsTheClickedRow) {
    for (int row : {0, 2, 1, 0, 0, 1}) {
        SCOPED_TRACE(row);
        f.window.ClickRow(row);
        ExpectPaneShowsRow(row);
        EXPECT_EQ(WindowFixture::SelectedRow(f.window.FileList()), row);
    }
}

TEST_F(ClickEventsTest, AClickOnTheTypeNameColumnShowsThatRow) {
    const HWND list = f.window.FileList();
    RECT cell{};
    ListView_GetSubItemRect(list, 1, 1, LVIR_LABEL, &cell);
    const LPARAM at = MAKELPARAM(cell.left + 4, (cell.top + cell.bottom) / 2);
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(list, WM_LBUTTONUP, 0, at);
    WindowFixture::Pump();
    ExpectPaneShowsRow(1);
}

TEST_F(ClickEventsTest, ARightClickShowsTheClickedRow) {
    f.window.ClickRow(1, true);
    ExpectPaneShowsRow(1);
    f.window.ClickRow(0, true);
    ExpectPaneShowsRow(0);
}

// A click that hits no row shows nothing new: the pane keeps what it shows.
TEST_F(ClickEventsTest, ClicksOffTheRowsLeaveThePaneAsItWas) {
    f.window.ClickRow(0);
    const Pane first = f.ReadPane();
    for (int click = 0; click < 3; ++click) {
        f.ClickEmptySpace();
        const Pane again = f.ReadPane();
        EXPECT_EQ(again.extension, L".alpha");
        EXPECT_EQ(again.typeName, first.typeName);
        EXPECT_EQ(again.classKey, L"alphafile");
        EXPECT_EQ(again.verbs, first.verbs);
    }
}

TEST_F(ClickEventsTest, AClickOffTheRowsAfterTheScanShowsNothing) {
    f.ClickEmptySpace();
    EXPECT_EQ(f.ReadPane().extension, L"");
    EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), 0);
}

// After a rescan in sorted order the scan has met another extension last
// than the row the user looked at. The rescan empties the pane, and a click
// off the rows shows neither of them.
TEST_F(ClickEventsTest, AClickOffTheRowsAfterASortedRescanShowsNothingNew) {
    f.window.ClickFileListHeader(1);
    f.window.ClickFileListHeader(1);  // by type name, descending: gamma, beta, alpha
    f.Scan();
    const HWND list = f.window.FileList();
    ASSERT_EQ(WindowFixture::ColumnTexts(list, 0), (std::vector<std::wstring>{L"gamma", L"beta", L"alpha"}));
    f.window.ClickRow(1);
    ExpectPaneShowsRow(1);
    f.ClickEmptySpace();
    ExpectPaneShowsRow(1);
    f.Scan();
    f.ClickEmptySpace();
    EXPECT_EQ(f.ReadPane().extension, L"");
    EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), 0);
}

TEST_F(ClickEventsTest, RowsOfTwoExtensionsNeverMix) {
    f.window.ClickRow(0);
    EXPECT_EQ(f.ReadPane().verbs.size(), 3u);
    f.window.ClickRow(1);
    EXPECT_EQ(f.ReadPane().verbs, (std::vector<Verb>{{L"verb0", L"betafile.exe 0"}}));
    f.window.ClickRow(2);
    EXPECT_TRUE(f.ReadPane().verbs.empty());
    EXPECT_EQ(f.ReadPane().defaultVerb, L"");
}

TEST_F(ClickEventsTest, VerbColumnsTakeTheirSharesOfTheListOnEveryRun) {
    const HWND verbs = f.window.VerbList();
    RECT place;
    GetWindowRect(verbs, &place);
    const double width = place.right - place.left;
    for (int row : {0, 2, 2}) {  // with verbs, without, and again without
        // The user drags both columns narrow; the next run sets them again.
        ListView_SetColumnWidth(verbs, 0, 10);
        ListView_SetColumnWidth(verbs, 1, 10);
        f.window.ClickRow(row);
        EXPECT_NEAR(ListView_GetColumnWidth(verbs, 0), width * 0.2, 1.0);
        EXPECT_NEAR(ListView_GetColumnWidth(verbs, 1), width * 1.3, 1.0);
    }
}

TEST_F(ClickEventsTest, KeyboardMovesShowTheSelectedRow) {
    f.PressKey(VK_UP);
    ExpectPaneShowsRow(1);
    f.PressKey(VK_HOME);
    ExpectPaneShowsRow(0);
    f.PressKey(VK_DOWN);
    ExpectPaneShowsRow(1);
    f.PressKey(VK_END);
    ExpectPaneShowsRow(2);
    // Typing the start of an extension selects its row.
    f.PressKey('B');
    ExpectPaneShowsRow(1);
}

TEST_F(ClickEventsTest, AKeyThatDoesNotMoveTheSelectionShowsNothing) {
    f.PressKey(VK_DOWN);  // already on the last row
    EXPECT_EQ(f.ReadPane().extension, L"");
}

TEST_F(ClickEventsTest, DetailsFollowTheClickedRowAfterTheListIsReordered) {
    // Reordered by type name, descending: two clicks on that header.
    f.window.ClickFileListHeader(1);
    f.window.ClickFileListHeader(1);
    ASSERT_EQ(WindowFixture::Cell(f.window.FileList(), 0, 0), L"gamma");
    for (int row : {0, 1, 2}) {
        f.window.ClickRow(row);
        ExpectPaneShowsRow(row);
    }
}

// Every key the details open is closed, on every path.
TEST_F(ClickEventsTest, EveryKeyOpenedIsClosed) {
    const KeyBalance keys;
    f.window.ClickRow(0);
    f.window.ClickRow(1, true);
    f.ClickEmptySpace();
    f.PressKey(VK_DOWN);
    EXPECT_GT(keys.Opened(), 0);
    EXPECT_EQ(keys.Opened(), keys.Closed());
}

// Bitmaps compared pixel by pixel.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap, SIZE size) {
    std::vector<COLORREF> pixels;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return pixels;
}

std::vector<COLORREF> PixelsOf(const win32::PictureBox& box) {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < box.Size().cy; ++y)
        for (int x = 0; x < box.Size().cx; ++x) pixels.push_back(box.PixelAt(x, y));
    return pixels;
}

TEST_F(ClickEventsTest, TheIconsComeFromTheImageListsByImageKey) {
    ui::MainWindow& window = f.window.window();
    f.window.ClickRow(1);
    const win32::UniqueBitmap large = window.largeImages().PictureOf(L"#beta#");
    const win32::UniqueBitmap small = window.smallImages().PictureOf(L"#beta#");
    ASSERT_TRUE(large && small);
    EXPECT_EQ(PixelsOf(window.largeIconPicture()), PixelsOf(large.get(), window.largeIconPicture().Size()));
    EXPECT_EQ(PixelsOf(window.smallIconPicture()), PixelsOf(small.get(), window.smallIconPicture().Size()));
}

TEST_F(ClickEventsTest, WithoutAnImageUnderTheKeyTheIconBoxesShowTheirBackground) {
    ui::MainWindow& window = f.window.window();
    f.window.ClickRow(0);
    const std::vector<COLORREF> shown = PixelsOf(window.largeIconPicture());
    const std::vector<COLORREF> blank(shown.size(), GetSysColor(COLOR_WINDOWTEXT));
    ASSERT_NE(shown, blank);

    // A scan that finds nothing empties the image lists and the pane, but
    // leaves .alpha as the extension recorded last; a click off the rows
    // shows nothing new, and showing it again finds no image.
    for (const wchar_t* extension : {L".alpha", L".beta", L".gamma"}) f.root.DeleteTree(extension);
    f.Scan();
    ASSERT_EQ(WindowFixture::RowCount(f.window.FileList()), 0);
    f.ClickEmptySpace();
    EXPECT_EQ(f.ReadPane().extension, L"");
    EXPECT_EQ(PixelsOf(window.largeIconPicture()), blank);
    // Shown again, the extension recorded last finds no image under its key.
    f.window.window().ShowRowDetails(-1);
    EXPECT_EQ(PixelsOf(window.largeIconPicture()), blank);
    const std::vector<COLORREF> smallShown = PixelsOf(window.smallIconPicture());
    EXPECT_EQ(smallShown, std::vector<COLORREF>(smallShown.size(), GetSysColor(COLOR_BTNFACE)));
}

// Before any scan nothing has been recorded: the lone full stop is the
// extension, and its key is looked up like any other.
TEST(ClickBeforeAnyScan, ShowsNothing) {
    DetailsFixture f;
    f.root.SetDefault(L".", L"dotclass");
    f.root.SetDefault(L"dotclass\\DefaultIcon", L"dot.dll,0");
    const KeyBalance keys;
    f.ClickEmptySpace();
    EXPECT_EQ(keys.Opened(), 0);
    EXPECT_EQ(f.ReadPane().extension, L"");
    // The details of the extension recorded last, asked for directly: the
    // lone full stop, looked up like any other.
    f.window.window().ShowRowDetails(-1);
    EXPECT_EQ(keys.Opened(), keys.Closed());
    const Pane pane = f.ReadPane();
    EXPECT_EQ(pane.extension, L".");
    EXPECT_EQ(pane.typeName, L"");
    EXPECT_EQ(pane.classKey, L"dotclass");
    EXPECT_EQ(pane.defaultIcon, L"dot.dll,0");
    EXPECT_TRUE(pane.verbs.empty());
    EXPECT_EQ(f.window.window().largeIconPicture().PixelAt(16, 16), GetSysColor(COLOR_WINDOWTEXT));
}

// The scan and the details share their working fields. Clicks and keys that
// reach the list while a scan runs must show nothing, or the scan would lose
// its place among the subkeys.
TEST(ClicksDuringAScan, ShowNothingAndLeaveTheScanWhole) {
    DetailsFixture f;
    ThreeExtensions(f.root);
    f.Scan();
    f.window.ClickRow(0);  // .alpha, with three verbs, is now the extension recorded
    ASSERT_EQ(f.ReadPane().extension, L".alpha");

    const HWND list = f.window.FileList();
    auto postClickAndKey = [list] {
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
        PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(8, 8));
        PostMessageW(list, WM_KEYDOWN, VK_UP, 1);
    };
    // Before the first extension is found the list is still enabled.
    postClickAndKey();
    f.window.window().SetScanYieldHook([&] {
        if (!IsWindowEnabled(list)) postClickAndKey();
    });
    f.Scan();
    f.window.window().SetScanYieldHook(nullptr);

    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0), (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    // The scan empties the pane, and nothing during it filled it again.
    EXPECT_EQ(f.ReadPane(), Pane{});
}

}  // namespace
