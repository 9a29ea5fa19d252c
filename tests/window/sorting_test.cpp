// Sorting the extension list by clicking its column headers, driven with
// real mouse clicks on the header of the real window after a real scan of a
// fixture class root.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/class_root_fixture.h"
#include "support/locale.h"
#include "support/screen_pixels.h"
#include "support/window_fixture.h"

namespace {

constexpr int kExtensionColumn = 0;
constexpr int kTypeColumn = 1;

enum class Order { Ascending, Descending };

struct Row {
    std::wstring extension;
    std::wstring typeName;
    bool operator==(const Row&) const = default;
};

// Mixed-case extensions, type names equal but for case, type names shared
// through one class key, and Chinese type names.
void AddMixedExtensions(ClassRootFixture& root) {
    root.AddExtension(L".alpha", L"SharedFile", L"Shared type");
    root.AddExtension(L".Bravo", L"BravoFile", L"zulu document");
    root.SetDefault(L".charlie", L"SharedFile");
    root.AddExtension(L".DELTA", L"DeltaFile", L"shared type");
    root.AddExtension(L".echo", L"EchoFile", L"Mike file");
    root.AddExtension(L".foxtrot", L"FoxtrotFile", L"文本文档");
    root.AddExtension(L".golf", L"GolfFile", L"图片文件");
    root.AddExtension(L".hotel", L"HotelFile", L"压缩文件");
}

std::vector<Row> Rows(HWND list) {
    std::vector<Row> rows;
    for (int row = 0; row < WindowFixture::RowCount(list); ++row)
        rows.push_back({WindowFixture::Cell(list, row, 0), WindowFixture::Cell(list, row, 1)});
    return rows;
}

std::vector<std::wstring> Extensions(const std::vector<Row>& rows) {
    std::vector<std::wstring> extensions;
    for (const Row& row : rows) extensions.push_back(row.extension);
    return extensions;
}

bool IsAscii(const std::wstring& text) {
    return std::all_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x80; });
}

// The order a user of this locale expects of a list: the column's texts
// compared as the locale does, case ignored; equal texts by the other column.
int CompareInLocale(const std::wstring& a, const std::wstring& b) { return test_locale::CompareInUserLocale(a, b); }

std::vector<Row> Expected(std::vector<Row> rows, int column, Order order) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const bool byType = column == kTypeColumn;
        int result = CompareInLocale(byType ? a.typeName : a.extension, byType ? b.typeName : b.extension);
        if (result == 0) result = CompareInLocale(byType ? a.extension : a.typeName, byType ? b.extension : b.typeName);
        return order == Order::Ascending ? result < 0 : result > 0;
    });
    return rows;
}

// The header item's sort arrow: +1 up, -1 down, 0 none.
int SortArrow(HWND list, int column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(ListView_GetHeader(list), column, &item);
    return (item.fmt & HDF_SORTUP ? 1 : 0) - (item.fmt & HDF_SORTDOWN ? 1 : 0);
}

class SortingTest : public testing::Test {
protected:
    void SetUp() override { AddMixedExtensions(root); }

    HWND List() const { return window->FileList(); }

    void Scan() {
        window->ChooseScan();
        WindowFixture::Pump();
    }

    // A real left click on the header item of a column. Clicks alternate
    // between two spots further apart than the double-click area, so two
    // quick clicks on one header stay two clicks.
    void ClickHeader(int column) {
        const HWND header = ListView_GetHeader(List());
        RECT item{};
        ASSERT_TRUE(Header_GetItemRect(header, column, &item));
        const int shift = clickCount_++ % 2 == 0 ? -1 : 1;
        POINT at{(item.left + item.right) / 2 + shift * GetSystemMetrics(SM_CXDOUBLECLK) * 2,
                 (item.top + item.bottom) / 2};
        at.x = std::clamp(at.x, item.left + 1, item.right - 2);
        SetForegroundWindow(window->hwnd());
        WindowFixture::RealClick(header, at);
    }

    // The rows as scanned: the list before any header was clicked.
    std::vector<Row> ScannedRows() {
        WindowFixture fresh;
        fresh.ChooseScan();
        WindowFixture::Pump();
        return Rows(fresh.FileList());
    }

    void ExpectSortedBy(int column, Order order, const std::vector<Row>& scanned) {
        EXPECT_EQ(Rows(List()), Expected(scanned, column, order));
        const int arrow = order == Order::Ascending ? 1 : -1;
        EXPECT_EQ(SortArrow(List(), column), arrow);
        EXPECT_EQ(SortArrow(List(), 1 - column), 0);
    }

    ClassRootFixture root;
    std::unique_ptr<WindowFixture> window = std::make_unique<WindowFixture>();
    int clickCount_ = 0;
};

struct Click {
    int column;
    Order expected;  // the order the list shows after this click
};

struct ClickSequence {
    const char* name;
    std::vector<Click> clicks;
};

TEST_F(SortingTest, HeaderClicksSortReverseAndSwitchColumns) {
    const std::vector<Row> scanned = ScannedRows();
    ASSERT_EQ(scanned.size(), 8u);
    const ClickSequence sequences[] = {
        // The list starts keyed by the extension column in ascending order,
        // so its first click already reverses.
        {"first click on the extension header", {{kExtensionColumn, Order::Descending}}},
        {"first click on the type header", {{kTypeColumn, Order::Ascending}}},
        {"extension header three times",
         {{kExtensionColumn, Order::Descending},
          {kExtensionColumn, Order::Ascending},
          {kExtensionColumn, Order::Descending}}},
        {"type header three times",
         {{kTypeColumn, Order::Ascending}, {kTypeColumn, Order::Descending}, {kTypeColumn, Order::Ascending}}},
        {"switching columns starts ascending",
         {{kTypeColumn, Order::Ascending},
          {kTypeColumn, Order::Descending},
          {kExtensionColumn, Order::Ascending},
          {kTypeColumn, Order::Ascending},
          {kExtensionColumn, Order::Ascending},
          {kExtensionColumn, Order::Descending}}},
    };
    for (const ClickSequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        window = std::make_unique<WindowFixture>();
        Scan();
        EXPECT_EQ(SortArrow(List(), kExtensionColumn), 0);
        EXPECT_EQ(SortArrow(List(), kTypeColumn), 0);
        int step = 0;
        for (const Click& click : sequence.clicks) {
            SCOPED_TRACE(testing::Message() << "click " << ++step);
            ClickHeader(click.column);
            ExpectSortedBy(click.column, click.expected, scanned);
        }
    }
}

// The notification a header click makes in the list sorts exactly as the
// real click does, so that timing the one times the other.
TEST_F(SortingTest, HeaderNotificationSortsAsARealClickDoes) {
    Scan();
    WindowFixture notified;
    // Out of the way of the real clicks on the other window.
    ShowWindow(notified.hwnd(), SW_HIDE);
    notified.ChooseScan();
    WindowFixture::Pump();
    for (int column : {kExtensionColumn, kTypeColumn, kTypeColumn, kExtensionColumn}) {
        SCOPED_TRACE(column);
        ClickHeader(column);
        notified.ClickFileListHeader(column);
        EXPECT_EQ(Rows(notified.FileList()), Rows(List()));
        EXPECT_EQ(SortArrow(notified.FileList(), column), SortArrow(List(), column));
    }
}

// The same orders written out by hand, for the rows whose texts mean the same
// in every code page: case is ignored, and equal type names fall back on
// the extension.
TEST_F(SortingTest, OrderIgnoresCaseAndBreaksTiesByTheOtherColumn) {
    Scan();
    ClickHeader(kExtensionColumn);
    EXPECT_EQ(Extensions(Rows(List())), (std::vector<std::wstring>{L"hotel", L"golf", L"foxtrot", L"echo", L"DELTA",
                                                                   L"charlie", L"Bravo", L"alpha"}));
    ClickHeader(kExtensionColumn);
    EXPECT_EQ(Extensions(Rows(List())), (std::vector<std::wstring>{L"alpha", L"Bravo", L"charlie", L"DELTA", L"echo",
                                                                   L"foxtrot", L"golf", L"hotel"}));

    const auto asciiTypeRows = [&] {
        std::vector<Row> rows = Rows(List());
        std::erase_if(rows, [](const Row& row) {
            return !IsAscii(row.typeName) || row.typeName.find(L'?') != std::wstring::npos;
        });
        return Extensions(rows);
    };
    ClickHeader(kTypeColumn);
    EXPECT_EQ(asciiTypeRows(), (std::vector<std::wstring>{L"echo", L"alpha", L"charlie", L"DELTA", L"Bravo"}));
    ClickHeader(kTypeColumn);
    EXPECT_EQ(asciiTypeRows(), (std::vector<std::wstring>{L"Bravo", L"DELTA", L"charlie", L"alpha", L"echo"}));
}

TEST_F(SortingTest, SortingTheSameRowsAgainGivesTheSameOrder) {
    Scan();
    ClickHeader(kTypeColumn);
    const std::vector<Row> first = Rows(List());
    ClickHeader(kTypeColumn);
    ClickHeader(kTypeColumn);
    EXPECT_EQ(Rows(List()), first);
}

// A click before any scan only sets the order; the scan's rows then arrive
// in their sorted places.
TEST_F(SortingTest, ClickOnTheEmptyListSortsWhatTheScanAdds) {
    const std::vector<Row> scanned = ScannedRows();
    const Click firstClicks[] = {{kExtensionColumn, Order::Descending}, {kTypeColumn, Order::Ascending}};
    for (const Click& click : firstClicks) {
        SCOPED_TRACE(click.column);
        window = std::make_unique<WindowFixture>();
        ClickHeader(click.column);
        EXPECT_EQ(WindowFixture::RowCount(List()), 0);
        EXPECT_EQ(SortArrow(List(), click.column), click.expected == Order::Ascending ? 1 : -1);
        EXPECT_EQ(SortArrow(List(), 1 - click.column), 0);
        Scan();
        ExpectSortedBy(click.column, click.expected, scanned);
    }
}

// A rescan clears the list but keeps the order, also for rows that are new.
TEST_F(SortingTest, RescanKeepsTheOrderForOldAndNewRows) {
    // Enough rows, arriving in an order unlike the sorted one, to exercise
    // placing each new row among many.
    for (int index = 0; index < 40; ++index) {
        const wchar_t* types[] = {L"Shared type", L"SHARED TYPE", L"文本文档", L"zulu document", L"mike FILE"};
        const std::wstring name = L".k" + std::to_wstring((index * 17) % 40) + (index % 2 ? L"X" : L"y");
        root.AddExtension(name, L"Class" + std::to_wstring(index), types[index % 5]);
    }
    Scan();
    ClickHeader(kTypeColumn);
    ClickHeader(kTypeColumn);
    ExpectSortedBy(kTypeColumn, Order::Descending, ScannedRows());

    root.AddExtension(L".india", L"IndiaFile", L"Mike file");
    root.AddExtension(L".AAA", L"AaaFile", L"zulu document");
    root.DeleteTree(L".echo");
    Scan();
    const std::vector<Row> rescanned = ScannedRows();
    ASSERT_EQ(rescanned.size(), 49u);
    ExpectSortedBy(kTypeColumn, Order::Descending, rescanned);

    // The settings carried over: the type header reverses again.
    ClickHeader(kTypeColumn);
    ExpectSortedBy(kTypeColumn, Order::Ascending, rescanned);
}

// The details pane reads the row that was clicked, wherever sorting put it.
TEST_F(SortingTest, ClickingARowAfterSortingShowsThatRow) {
    const std::map<std::wstring, std::wstring> classOf = {
        {L"alpha", L"SharedFile"}, {L"Bravo", L"BravoFile"},     {L"charlie", L"SharedFile"}, {L"DELTA", L"DeltaFile"},
        {L"echo", L"EchoFile"},    {L"foxtrot", L"FoxtrotFile"}, {L"golf", L"GolfFile"},      {L"hotel", L"HotelFile"}};
    Scan();
    for (int column : {kTypeColumn, kTypeColumn, kExtensionColumn}) {
        ClickHeader(column);
        for (int row : {0, 4, 7}) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", row " << row);
            const std::wstring extension = WindowFixture::Cell(List(), row, 0);
            const RECT rect = WindowFixture::RowRect(List(), row);
            WindowFixture::RealClick(List(), {rect.left + 6, (rect.top + rect.bottom) / 2});
            EXPECT_EQ(window->Text(control_id::kExtensionText), L"." + extension);
            EXPECT_EQ(window->Text(control_id::kTypeText), WindowFixture::Cell(List(), row, 1));
            ASSERT_TRUE(classOf.contains(extension));
            EXPECT_EQ(window->Text(control_id::kClassText), classOf.at(extension));
        }
    }
}

// The selection and the focus stay on the row the user chose, and each row
// keeps its own icon, wherever sorting moves them.
TEST_F(SortingTest, SelectionFocusAndIconsMoveWithTheirRows) {
    Scan();
    const auto rowOf = [&](const std::wstring& extension) {
        const std::vector<std::wstring> extensions = WindowFixture::ColumnTexts(List(), 0);
        return static_cast<int>(std::find(extensions.begin(), extensions.end(), extension) - extensions.begin());
    };
    const int start = rowOf(L"DELTA");
    const RECT rect = WindowFixture::RowRect(List(), start);
    WindowFixture::RealClick(List(), {rect.left + 6, (rect.top + rect.bottom) / 2});
    ASSERT_EQ(WindowFixture::SelectedRow(List()), start);
    for (int column : {kTypeColumn, kTypeColumn, kExtensionColumn, kExtensionColumn}) {
        SCOPED_TRACE(column);
        ClickHeader(column);
        const int selected = WindowFixture::SelectedRow(List());
        EXPECT_EQ(WindowFixture::Cell(List(), selected, 0), L"DELTA");
        EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), selected);
        EXPECT_EQ(ListView_GetSelectedCount(List()), 1u);
        for (int row = 0; row < WindowFixture::RowCount(List()); ++row) {
            const std::wstring key = L"#" + WindowFixture::Cell(List(), row, 0) + L"#";
            EXPECT_EQ(win32::ListView(List()).RowImage(row), window->window().smallImages().IndexOf(key));
        }
    }
}

// Keys move through the rows in their sorted order, and typing the start of
// an extension finds its row there, whatever its case.
TEST_F(SortingTest, KeyboardMovesFollowTheSortedOrder) {
    Scan();
    ClickHeader(kExtensionColumn);  // descending: hotel golf foxtrot echo DELTA charlie Bravo alpha
    const auto press = [&](WORD key) {
        // Letters typed in quick succession make one search text; these are
        // meant as separate searches.
        if (key >= 'A' && key <= 'Z') Sleep(600);
        const UINT scanCode = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
        PostMessageW(List(), WM_KEYDOWN, key, MAKELPARAM(1, scanCode));
        PostMessageW(List(), WM_KEYUP, key, MAKELPARAM(1, scanCode | KF_UP | KF_REPEAT));
        WindowFixture::Pump();
    };
    struct Step {
        WORD key;
        const wchar_t* row;
    };
    // The scan left its last row, hotel, selected; sorting took it to the top.
    const Step steps[] = {{VK_END, L"alpha"},    {VK_HOME, L"hotel"}, {VK_DOWN, L"golf"}, {'D', L"DELTA"},
                          {VK_DOWN, L"charlie"}, {'B', L"Bravo"},     {VK_END, L"alpha"}, {'H', L"hotel"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        press(step.key);
        const int selected = WindowFixture::SelectedRow(List());
        EXPECT_EQ(WindowFixture::Cell(List(), selected, 0), step.row);
        EXPECT_EQ(window->Text(control_id::kExtensionText), std::wstring(L".") + step.row);
    }
}

// A header click while a long scan runs is handled while it runs: the rows
// found so far are sorted at once, and every row found after goes to its
// place in that order.
TEST_F(SortingTest, AHeaderClickDuringAScanSortsTheRowsFoundBeforeAndAfter) {
    // Long enough for several paints whatever the machine's speed: they come
    // at most a quarter of a second apart.
    for (int number = 0; number < 1000; ++number)
        root.AddExtension(L".m" + std::to_wstring(1000 + number), L"mfile" + std::to_wstring(number),
                          L"Type " + std::to_wstring(1000 + (number * 37) % 1000));
    const std::vector<Row> scanned = ScannedRows();
    ASSERT_EQ(scanned.size(), 1008u);
    // The click is aimed just after a paint, once the scan is well under
    // way: rows found since the last paint go in at the next one, and fitting
    // the columns to them can move the header's items from under a click
    // aimed at where they were before.
    int yields = 0;
    bool painted = false;
    int clickedAtYield = 0;
    int sortedAtYield = 0;
    window->window().SetScanPaintHook([&] { painted = true; });
    window->window().SetScanYieldHook([&] {
        ++yields;
        if (!clickedAtYield && yields >= 100 && painted) {
            const HWND header = ListView_GetHeader(List());
            RECT item{};
            Header_GetItemRect(header, kTypeColumn, &item);
            const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(header, WM_LBUTTONUP, 0, at);
            clickedAtYield = yields;
        }
        painted = false;
        if (!sortedAtYield && window->window().IsScanning() && SortArrow(List(), kTypeColumn) == 1)
            sortedAtYield = yields;
    });
    Scan();
    ASSERT_NE(clickedAtYield, 0) << "no paint during the scan after its 100th yield";
    // Handled by the very next yield, between two extensions.
    EXPECT_EQ(sortedAtYield, clickedAtYield + 1);
    ExpectSortedBy(kTypeColumn, Order::Ascending, scanned);
}

// A list longer than it shows: each click leaves it scrolled where the user
// had it, whichever place the selected row moves to, and what it shows then
// is what a full repaint draws, the header's arrow included.
TEST_F(SortingTest, ALongListStaysWhereItWasScrolledAndShowsWhatAFullRepaintDraws) {
    for (int number = 0; number < 90; ++number) {
        // Names and type names in an order of their own, unlike the scan's.
        const std::wstring name = L"n" + std::to_wstring(100 + (number * 37) % 90);
        root.AddExtension(L"." + name, name + L"file", L"Type " + std::to_wstring(100 + (number * 53) % 90));
    }
    Scan();
    const int top = ListView_GetTopIndex(List());
    ASSERT_GT(top, 0) << "the scan shows its last row";
    const std::wstring selected = WindowFixture::Cell(List(), WindowFixture::SelectedRow(List()), 0);
    for (int column : {kTypeColumn, kExtensionColumn, kExtensionColumn, kTypeColumn}) {
        SCOPED_TRACE(column);
        ClickHeader(column);
        EXPECT_EQ(ListView_GetTopIndex(List()), top);
        EXPECT_EQ(WindowFixture::Cell(List(), WindowFixture::SelectedRow(List()), 0), selected);
        const std::vector<std::uint32_t> shown = ScreenPixels(List());
        EXPECT_EQ(DifferingPixels(shown, PixelsAfterFullRepaint(List())), 0u);
    }
}

}  // namespace
