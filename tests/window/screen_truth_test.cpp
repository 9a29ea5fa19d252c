// What the lists show on screen, read from the screen's pixels: nothing
// outside their rows but their background, so never more painted rows than
// they hold.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/class_root_fixture.h"
#include "support/screen_pixels.h"
#include "support/window_fixture.h"
#include "win32/controls.h"

namespace {

std::uint32_t AsPixel(COLORREF colour) {
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

std::uint32_t BackgroundOf(HWND list) {
    const COLORREF colour = ListView_GetBkColor(list);
    return AsPixel(colour == CLR_NONE ? GetSysColor(COLOR_WINDOW) : colour);
}

// The bottom of the header, where the rows area starts.
int RowsTop(HWND list) {
    const HWND header = ListView_GetHeader(list);
    RECT place{};
    if (!header || !IsWindowVisible(header) || !GetWindowRect(header, &place)) return 0;
    MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&place), 2);
    return place.bottom;
}

// The pixels below the last row and right of the last column that are not
// the list's background.
struct Outside {
    int belowRows = 0;
    int rightOfColumns = 0;
};

Outside ForeignPixelsOutsideRows(HWND list) {
    const ClientPixels shot = ReadClientPixels(list);
    const std::uint32_t background = BackgroundOf(list);
    const int rows = ListView_GetItemCount(list);
    int rowsBottom = RowsTop(list);
    int columnsRight = 0;
    if (rows > 0) {
        RECT last{};
        ListView_GetItemRect(list, rows - 1, &last, LVIR_BOUNDS);
        rowsBottom = std::max(rowsBottom, static_cast<int>(last.bottom));
        columnsRight = last.right;
    } else {
        const HWND header = ListView_GetHeader(list);
        for (int item = 0; header && item < Header_GetItemCount(header); ++item) {
            RECT place{};
            Header_GetItemRect(header, item, &place);
            columnsRight = std::max(columnsRight, static_cast<int>(place.right));
        }
    }
    Outside outside;
    for (int y = std::max(rowsBottom, 0); y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) outside.belowRows += shot.At(x, y) != background;
    for (int y = RowsTop(list); y < std::min(rowsBottom, shot.height); ++y)
        for (int x = std::max(columnsRight, 0); x < shot.width; ++x)
            outside.rightOfColumns += shot.At(x, y) != background;
    return outside;
}

class ScreenTruthTest : public testing::Test {
protected:
    void SetUp() override {
        // Three Notepad verbs, then one, then an extension with no class.
        roots.AddExtension(L".aaa", L"Many.Verbs", L"Many verbs");
        for (const wchar_t* verb : {L"open", L"print", L"printto"}) {
            roots.SetDefault(std::wstring(L"Many.Verbs\\shell\\") + verb + L"\\command",
                             std::wstring(L"C:\\windows\\notepad.exe /") + verb + L" \"%1\"");
        }
        roots.AddExtension(L".bbb", L"One.Verb", L"One verb");
        roots.SetDefault(L"One.Verb\\shell\\open\\command", L"C:\\one.exe \"%1\"");
        roots.CreateKey(L".ccc");
    }

    // The row of an extension, by its text.
    int RowOf(const std::wstring& extension) const {
        const auto texts = WindowFixture::ColumnTexts(fixture.FileList(), 0);
        for (std::size_t row = 0; row < texts.size(); ++row)
            if (texts[row] == extension) return static_cast<int>(row);
        return -1;
    }

    void Show(const std::wstring& extension) {
        const int row = RowOf(extension);
        ASSERT_GE(row, 0) << "no row for " << std::string(extension.begin(), extension.end());
        fixture.window().ShowRowDetails(row);
        UpdateWindow(fixture.hwnd());
        RedrawWindow(fixture.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        WindowFixture::Pump();
    }

    ClassRootFixture roots;
    WindowFixture fixture;
};

TEST_F(ScreenTruthTest, NothingButBackgroundOutsideTheRowsOfEitherList) {
    const HWND fileList = fixture.FileList();
    const HWND verbList = fixture.VerbList();
    RedrawWindow(fixture.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowFixture::Pump();
    // Before any scan both lists are empty: the first paint is background too.
    for (HWND list : {fileList, verbList}) {
        const Outside first = ForeignPixelsOutsideRows(list);
        EXPECT_EQ(first.belowRows, 0);
    }
    fixture.ChooseScan();
    WindowFixture::Pump();
    struct Case {
        const wchar_t* extension;
        int verbs;
    };
    for (const Case& shown : {Case{L"aaa", 3}, Case{L"bbb", 1}, Case{L"ccc", 0}, Case{L"aaa", 3}, Case{L"ccc", 0}}) {
        Show(shown.extension);
        SCOPED_TRACE(std::string(shown.extension, shown.extension + 3));
        EXPECT_EQ(WindowFixture::RowCount(verbList), shown.verbs);
        const Outside verbs = ForeignPixelsOutsideRows(verbList);
        EXPECT_EQ(verbs.belowRows, 0) << "the verb list shows more rows than it holds";
        const Outside files = ForeignPixelsOutsideRows(fileList);
        EXPECT_EQ(files.belowRows, 0);
        EXPECT_EQ(files.rightOfColumns, 0);
    }
    // A rescan empties the pane: what it showed must go from the screen too.
    fixture.ChooseScan();
    RedrawWindow(fixture.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowFixture::Pump();
    EXPECT_EQ(WindowFixture::RowCount(verbList), 0);
    EXPECT_EQ(ForeignPixelsOutsideRows(verbList).belowRows, 0);
}

}  // namespace
