// 开始扫描 on fixture class roots: the rows, their keys and icons, the
// running and end texts, the progress, and the controls while it runs.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry/value_reader.h"
#include "scan/extension_scan.h"
#include "scan/shell_file_info.h"
#include "support/class_root_fixture.h"
#include "support/locale.h"
#include "support/screen_pixels.h"
#include "support/window_fixture.h"
#include "win32/controls.h"
#include "window/scan_repaint_cadence.h"
#include "window/texts.h"

namespace {

using test_locale::AnsiIsChinese;

// The fixture root's subkeys in the registry's own order.
std::vector<std::wstring> SubkeysInOrder(HKEY root) {
    std::vector<std::wstring> names;
    wchar_t name[512];
    for (DWORD index = 0;; ++index) {
        DWORD length = 512;
        if (RegEnumKeyExW(root, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

// The shell's type name as its Unicode entry point gives it.
std::wstring ShellTypeName(const std::wstring& name) {
    SHFILEINFOW info{};
    SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES);
    return info.szTypeName;
}

// What the user saw at a paint of the scan, and how many extensions the
// scan had found by then.
struct Moment {
    int found;
    std::wstring status;
    int progress;
    bool fileListEnabled;
    bool scanCommandEnabled;
    int rows;
    int selectedRow;
};

class ScanTest : public testing::Test {
protected:
    // Records every paint. The yield hook runs after every extension (and
    // once before the first), right after the paint hook of a yield that paints.
    void Record() {
        window.window().SetScanYieldHook([this] { ++yieldsSeen; });
        window.window().SetScanPaintHook([this] {
            moments.push_back({yieldsSeen, window.StatusPanel(2), window.Progress(),
                               IsWindowEnabled(window.FileList()) != FALSE, window.ScanCommandEnabled(),
                               WindowFixture::RowCount(window.FileList()),
                               WindowFixture::SelectedRow(window.FileList())});
        });
    }
    // The paints after the first extension and before the end.
    std::vector<Moment> RunningMoments() const {
        std::vector<Moment> running;
        for (const Moment& moment : moments)
            if (moment.found > 0 && moment.status.rfind(L"扫描完毕", 0) != 0) running.push_back(moment);
        return running;
    }
    void ExpectEndTexts(int count) {
        EXPECT_EQ(window.Text(control_id::kFileFrame),
                  L"您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ");
        EXPECT_EQ(window.StatusPanel(2),
                  L"扫描完毕！您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ！");
        EXPECT_EQ(window.Progress(), 0);
        EXPECT_TRUE(IsWindowEnabled(window.FileList()));
        EXPECT_TRUE(window.ScanCommandEnabled());
        EXPECT_FALSE(window.window().IsScanning());
    }

    ClassRootFixture root;
    WindowFixture window;
    int yieldsSeen = 0;
    std::vector<Moment> moments;
};

// A yield hook that makes every extension take longer than the longest
// wait between two paints, so that the scan paints after each of them.
std::function<void()> PaintAfterEveryExtension() {
    return [] { Sleep(ui::ScanRepaintCadence::kLongestIntervalMs + 10); };
}

TEST_F(ScanTest, ListsEveryExtensionWithItsTypeNameKeyAndIcons) {
    root.AddExtension(L".txt", L"txtfile", L"Text Document");
    root.AddExtension(L".ABC", L"ABC.File", L"ABC 文档");
    root.CreateKey(L".");
    root.CreateKey(L"*");
    root.SetDefault(L"plainclass", L"not an extension");
    root.SetDefault(L".ico\\DefaultIcon", L"shell32.dll,2");

    window.ChooseScan();

    std::vector<std::wstring> expectedRows;
    for (const std::wstring& name : SubkeysInOrder(root.root()))
        if (name[0] == L'.') expectedRows.push_back(name.substr(1));
    ASSERT_EQ(expectedRows.size(), 4u);
    EXPECT_EQ(WindowFixture::ColumnTexts(window.FileList(), 0), expectedRows);

    const std::map<std::wstring, std::wstring> typeNames{{L"txt", L"Text Document"}, {L"ABC", L"ABC 文档"}};
    const win32::KeyedImageList& small = window.window().smallImages();
    const win32::KeyedImageList& large = window.window().largeImages();
    for (int row = 0; row < static_cast<int>(expectedRows.size()); ++row) {
        const std::wstring extension = expectedRows[static_cast<std::size_t>(row)];
        SCOPED_TRACE(extension);
        const std::wstring key = L"#" + extension + L"#";
        if (const auto known = typeNames.find(extension); known != typeNames.end())
            EXPECT_EQ(WindowFixture::Cell(window.FileList(), row, 1), known->second);
        else
            EXPECT_EQ(WindowFixture::Cell(window.FileList(), row, 1), ShellTypeName(L"." + extension));
        ASSERT_TRUE(small.IndexOf(key).has_value());
        ASSERT_TRUE(large.IndexOf(key).has_value());
        EXPECT_EQ(win32::ListView(window.FileList()).RowImage(row), *small.IndexOf(key));
    }
    EXPECT_EQ(small.ImageSize().cx, window.window().smallIconPicture().Size().cx);
    EXPECT_EQ(large.ImageSize().cx, window.window().largeIconPicture().Size().cx);
    EXPECT_EQ(WindowFixture::SelectedRow(window.FileList()), 3);
    ExpectEndTexts(4);
}

// A stored picture that is the box's background alone has no icon in it.
bool ShowsOnlyBackground(const win32::KeyedImageList& images, const std::wstring& key) {
    win32::UniqueBitmap picture = images.PictureOf(key);
    if (!picture) return false;
    win32::UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    win32::SelectedObject selected(dc.get(), picture.get());
    const COLORREF background = GetSysColor(COLOR_BTNFACE);
    for (int y = 0; y < images.ImageSize().cy; ++y)
        for (int x = 0; x < images.ImageSize().cx; ++x) {
            const COLORREF pixel = GetPixel(dc.get(), x, y);
            if (pixel != background && pixel != win32::KeyedImageList::kMaskColour) return false;
        }
    return true;
}

// What the user sees of one extension's icons: the small one in the list's
// image and both icons of the details pane once its row is clicked.
struct ShownIcons {
    std::vector<std::uint32_t> listImage, detailsSmall, detailsLarge;
    bool operator==(const ShownIcons&) const = default;
};

ShownIcons IconsShownFor(WindowFixture& window, int row) {
    const std::wstring extension = WindowFixture::Cell(window.FileList(), row, 0);
    window.ClickRow(row);
    return {BitmapPixels(window.window().smallImages().PictureOf(L"#" + extension + L"#").get()),
            BitmapPixels(window.window().smallIconPicture().Picture().get()),
            BitmapPixels(window.window().largeIconPicture().Picture().get())};
}

// Extensions that show the same icon share one stored picture of each size,
// and every one of them shows exactly what it shows when it is scanned alone,
// with nothing to share: shared and distinct icons alike.
TEST(ScanIcons, SharedPicturesShowWhatEachExtensionShowsScannedAlone) {
    struct Registration {
        const wchar_t* extension;
        const wchar_t* className;  // none: the shell's icon for a type it does not know
        const wchar_t* defaultIcon;
    };
    const std::vector<Registration> registrations{
        {L".g1", nullptr, nullptr},
        {L".g2", nullptr, nullptr},
        {L".s1", L"sfile1", L"shell32.dll,3"},
        {L".s2", L"sfile2", L"shell32.dll,3"},
        {L".d1", L"dfile1", L"shell32.dll,4"},
        {L".t1", L"tfile1", nullptr},
    };
    const auto add = [](ClassRootFixture& root, const Registration& registration) {
        if (!registration.className) {
            root.CreateKey(registration.extension);
            return;
        }
        root.AddExtension(registration.extension, registration.className, L"Type");
        if (registration.defaultIcon)
            root.SetDefault(std::wstring(registration.className) + L"\\DefaultIcon", registration.defaultIcon);
    };
    std::map<std::wstring, ShownIcons> alone;
    for (const Registration& registration : registrations) {
        ClassRootFixture root;
        add(root, registration);
        WindowFixture window;
        window.ChooseScan();
        alone[registration.extension + 1] = IconsShownFor(window, 0);
    }

    ClassRootFixture root;
    for (const Registration& registration : registrations) add(root, registration);
    WindowFixture window;
    window.ChooseScan();
    ASSERT_EQ(WindowFixture::RowCount(window.FileList()), static_cast<int>(registrations.size()));
    std::vector<std::vector<std::uint32_t>> distinct;
    for (int row = 0; row < WindowFixture::RowCount(window.FileList()); ++row) {
        const std::wstring extension = WindowFixture::Cell(window.FileList(), row, 0);
        SCOPED_TRACE(extension);
        const ShownIcons shown = IconsShownFor(window, row);
        EXPECT_FALSE(shown.listImage.empty());
        EXPECT_TRUE(shown == alone[extension]);
        if (std::find(distinct.begin(), distinct.end(), shown.listImage) == distinct.end())
            distinct.push_back(shown.listImage);
    }
    // Stored once per icon of the shell's; two of its icons may look alike.
    const int stored = window.window().smallImages().Count();
    EXPECT_LT(stored, static_cast<int>(registrations.size())) << "extensions showing one icon share it";
    EXPECT_GE(stored, static_cast<int>(distinct.size()));
    EXPECT_EQ(window.window().largeImages().Count(), stored);
}

TEST_F(ScanTest, IconsAreTheShellsOwnDrawnOverTheBackground) {
    root.AddExtension(L".txt", L"txtfile", L"Text Document");
    window.ChooseScan();
    EXPECT_FALSE(ShowsOnlyBackground(window.window().smallImages(), L"#txt#"));
    EXPECT_FALSE(ShowsOnlyBackground(window.window().largeImages(), L"#txt#"));
}

// Whether the last row is among the rows the list shows.
bool LastRowInView(HWND list) {
    const int last = WindowFixture::RowCount(list) - 1;
    const int top = ListView_GetTopIndex(list);
    return last >= top && last < top + ListView_GetCountPerPage(list);
}

// Whether the list's rows area shows anything but its background.
bool ShowsRows(HWND list) {
    const std::vector<std::uint32_t> pixels = ScreenPixels(list);
    const std::uint32_t background = pixels.empty() ? 0 : pixels[pixels.size() / 2];
    std::size_t differing = 0;
    for (std::uint32_t pixel : pixels) differing += (pixel & 0xffffff) != (background & 0xffffff);
    return differing > pixels.size() / 200;
}

// A scan far longer than one paint's wait: each paint shows the running
// text, the bar, the rows and the selection that the extensions found so
// far leave, with the newest row in view, on a list whose pixels are what a
// full repaint of it draws and never blank.
TEST_F(ScanTest, EveryPaintShowsWhatTheExtensionsFoundSoFarLeave) {
    for (int index = 0; index < 900; ++index) root.CreateKey(L".e" + std::to_wstring(1000 + index));
    Record();
    // A millisecond more per extension: long enough for several paints.
    window.window().SetScanYieldHook([this] {
        ++yieldsSeen;
        Sleep(1);
    });
    std::vector<std::size_t> repaintDiffers;
    std::vector<int> notInView, blank;
    window.window().SetScanPaintHook([&] {
        moments.push_back({yieldsSeen, window.StatusPanel(2), window.Progress(),
                           IsWindowEnabled(window.FileList()) != FALSE, window.ScanCommandEnabled(),
                           WindowFixture::RowCount(window.FileList()), WindowFixture::SelectedRow(window.FileList())});
        if (yieldsSeen == 0) return;
        const HWND list = window.FileList();
        if (!LastRowInView(list)) notInView.push_back(yieldsSeen);
        if (!ShowsRows(list)) blank.push_back(yieldsSeen);
        const std::vector<std::uint32_t> shown = ScreenPixels(list);
        repaintDiffers.push_back(DifferingPixels(shown, PixelsAfterFullRepaint(list)));
    });
    window.ChooseScan();

    const std::vector<Moment> seen = RunningMoments();
    ASSERT_GE(seen.size(), 2u) << "a scan this long paints while it runs";
    for (const Moment& moment : seen) {
        SCOPED_TRACE(moment.found);
        EXPECT_EQ(moment.status, ui::text::RunningText(moment.found));
        EXPECT_EQ(moment.progress, scan::ProgressPercent(moment.found));
        EXPECT_FALSE(moment.fileListEnabled);
        EXPECT_FALSE(moment.scanCommandEnabled);
        EXPECT_EQ(moment.rows, moment.found);
        EXPECT_EQ(moment.selectedRow, moment.found - 1);
    }
    EXPECT_EQ(notInView, std::vector<int>{});
    EXPECT_EQ(blank, std::vector<int>{});
    EXPECT_EQ(repaintDiffers, std::vector<std::size_t>(repaintDiffers.size(), 0u));
    ExpectEndTexts(900);
    EXPECT_GT(ListView_GetTopIndex(window.FileList()), 0);
    EXPECT_EQ(WindowFixture::SelectedRow(window.FileList()), 899);
}

// When every extension takes longer than a paint's wait, the user sees each
// count in turn, exactly as the design's per-extension steps leave it.
TEST_F(ScanTest, ASlowScanPaintsAfterEveryExtension) {
    for (int index = 0; index < 14; ++index) root.CreateKey(L".s" + std::to_wstring(1000 + index));
    Record();
    window.window().SetScanYieldHook([this, slow = PaintAfterEveryExtension()] {
        ++yieldsSeen;
        slow();
    });
    window.ChooseScan();
    const std::vector<Moment> seen = RunningMoments();
    ASSERT_EQ(seen.size(), 14u);
    for (int count = 1; count <= 14; ++count) {
        const Moment& moment = seen[static_cast<std::size_t>(count - 1)];
        EXPECT_EQ(moment.found, count);
        EXPECT_EQ(moment.rows, count);
        EXPECT_EQ(moment.selectedRow, count - 1);
    }
    EXPECT_EQ(seen[11].status, L"正在读取注册表信息，当前共获取到 12 种文件类型，请稍后。。。");
    EXPECT_EQ(seen[3].progress, 1);
    EXPECT_EQ(seen[8].progress, 2);
    ExpectEndTexts(14);
}

TEST(ScanProgress, FollowsTheFixedDivisorWithHalvesToEven) {
    const std::map<LONG, int> table{{0, 0},     {1, 0},     {3, 0},    {4, 1},    {9, 2},
                                    {15, 2},    {21, 4},    {27, 4},   {33, 6},   {597, 100},
                                    {600, 100}, {700, 100}, {590, 98}, {591, 98}, {2147483647, 100}};
    for (const auto& [count, percent] : table) EXPECT_EQ(scan::ProgressPercent(count), percent) << count;
}

TEST_F(ScanTest, ClassRootWithoutExtensionsNeverDisablesTheControls) {
    root.CreateKey(L"txtfile");
    root.CreateKey(L"*");
    Record();
    window.ChooseScan();
    ASSERT_EQ(moments.size(), 2u);  // the yield at the start and the one at the end
    EXPECT_TRUE(moments[0].fileListEnabled);
    EXPECT_TRUE(moments[0].scanCommandEnabled);
    EXPECT_EQ(moments[0].status, L"");
    EXPECT_EQ(WindowFixture::RowCount(window.FileList()), 0);
    ExpectEndTexts(0);
}

TEST_F(ScanTest, EmptyClassRootGivesTheEndTextsWithZero) {
    window.ChooseScan();
    ExpectEndTexts(0);
}

TEST_F(ScanTest, NameThatDoesNotFitEndsTheScanThere) {
    // "." and 130 CJK characters need 261 bytes under code page 936; under
    // 1252 every CJK character counts as one substitute byte, and the name
    // fits, and shows whole.
    const std::wstring tooLong = L"." + std::wstring(130, L'文');
    root.CreateKey(L".a");
    root.CreateKey(tooLong);
    root.CreateKey(L".zz");
    const std::vector<std::wstring> order = SubkeysInOrder(root.root());
    ASSERT_EQ(order, (std::vector<std::wstring>{L".a", L".zz", tooLong}));
    // Wine orders names by code unit, so put another extension after the long one.
    root.CreateKey(L"." + std::wstring(131, L'文'));
    window.ChooseScan();
    const std::vector<std::wstring> rows = WindowFixture::ColumnTexts(window.FileList(), 0);
    if (AnsiIsChinese()) {
        EXPECT_EQ(rows, (std::vector<std::wstring>{L"a", L"zz"}));
        ExpectEndTexts(2);
    } else {
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2], std::wstring(130, L'文'));
        ExpectEndTexts(4);
    }
}

TEST_F(ScanTest, LongNamesAndUnrepresentableCharacters) {
    const std::wstring longest = L"." + std::wstring(254, L'x');
    const std::wstring sixty = L"." + std::wstring(60, L'y');
    root.CreateKey(longest);
    root.CreateKey(sixty);
    root.CreateKey(L".\u0634\u0635");  // Arabic: neither code page has it
    window.ChooseScan();
    const std::vector<std::wstring> rows = WindowFixture::ColumnTexts(window.FileList(), 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(std::find(rows.begin(), rows.end(), longest.substr(1)), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), sixty.substr(1)), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"\u0634\u0635"), rows.end());
    // Every column is as wide as its widest entry, as a full autosize makes it.
    win32::ListView list(window.FileList());
    const int widths[2] = {list.ColumnWidth(0), list.ColumnWidth(1)};
    for (int column = 0; column < 2; ++column) {
        list.AutoSizeColumn(column);
        EXPECT_EQ(widths[column], list.ColumnWidth(column)) << "column " << column;
    }
    ExpectEndTexts(3);
}

TEST_F(ScanTest, ColumnsFitTheirWidestEntryAfterEveryRow) {
    // Widths that grow, shrink back and grow again across the rows.
    const std::vector<std::wstring> names{L".a", L".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", L".c",
                                          L".dddddddddddddddddddddddddddddddddddddddd"};
    for (std::size_t index = 0; index < names.size(); ++index)
        root.AddExtension(names[index], L"class" + std::to_wstring(index),
                          std::wstring(5 + 17 * (index % 2) + 3 * index, L'T'));
    std::vector<std::pair<int, int>> fitted;
    std::vector<std::pair<int, int>> autosized;
    window.window().SetScanYieldHook(PaintAfterEveryExtension());
    window.window().SetScanPaintHook([&] {
        win32::ListView list(window.FileList());
        if (list.RowCount() == 0 || list.ColumnCount() < 2) return;
        fitted.emplace_back(list.ColumnWidth(0), list.ColumnWidth(1));
        // Measure what a full autosize gives, then put the fitted widths back.
        list.AutoSizeColumn(0);
        list.AutoSizeColumn(1);
        autosized.emplace_back(list.ColumnWidth(0), list.ColumnWidth(1));
        list.SetColumnWidth(0, fitted.back().first);
        list.SetColumnWidth(1, fitted.back().second);
    });
    // A second scan starts from the narrow first row again.
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        fitted.clear();
        autosized.clear();
        window.ChooseScan();
        ASSERT_EQ(fitted.size(), names.size() + 1);  // after each row, and at the end
        EXPECT_EQ(fitted, autosized);
    }
}

TEST_F(ScanTest, EveryScanStartsAfresh) {
    root.AddExtension(L".txt", L"txtfile", L"Text Document");
    root.CreateKey(L".abc");
    window.ChooseScan();
    // A second scan lists the rows once, with the one added meanwhile.
    root.CreateKey(L".new");
    window.ChooseScan();
    EXPECT_EQ(WindowFixture::ColumnTexts(window.FileList(), 0), (std::vector<std::wstring>{L"abc", L"new", L"txt"}));
    // The images are those of this scan alone: as many as a first scan of the same keys stores.
    const int stored = window.window().smallImages().Count();
    EXPECT_EQ(window.window().largeImages().Count(), stored);
    WindowFixture fresh;
    fresh.ChooseScan();
    EXPECT_EQ(fresh.window().smallImages().Count(), stored);
    for (const wchar_t* key : {L"#abc#", L"#new#", L"#txt#"}) EXPECT_TRUE(window.window().smallImages().IndexOf(key));
    ExpectEndTexts(3);
}

// Two Arabic letters that neither code page has: the names once became the
// same "?a", and the second row took the first one's images.
TEST_F(ScanTest, NamesOutsideTheCodePageKeepTheirOwnRowsAndImages) {
    root.AddExtension(L".\u0634a", L"sheenfile", L"Sheen type");
    root.SetString(L"sheenfile\\DefaultIcon", L"", L"shell32.dll,3");
    root.AddExtension(L".\u0635a", L"sadfile", L"Sad type");
    root.CreateKey(L".z");
    window.ChooseScan();
    const HWND listWindow = window.FileList();
    ASSERT_EQ(WindowFixture::ColumnTexts(listWindow, 0),
              (std::vector<std::wstring>{L"z", L"\u0634a", L"\u0635a"}));  // Wine orders names by code unit
    EXPECT_EQ(WindowFixture::ColumnTexts(listWindow, 1)[1], L"Sheen type");
    EXPECT_EQ(WindowFixture::ColumnTexts(listWindow, 1)[2], L"Sad type");
    win32::ListView list(listWindow);
    EXPECT_EQ(list.RowImage(1), window.window().smallImages().IndexOf(L"#\u0634a#"));
    EXPECT_EQ(list.RowImage(2), window.window().smallImages().IndexOf(L"#\u0635a#"));
    ExpectEndTexts(3);
}

TEST_F(ScanTest, ClicksAndCommandsBetweenExtensionsHaveNoEffect) {
    for (int index = 0; index < 5; ++index) root.CreateKey(L".x" + std::to_wstring(index));
    int yields = 0;
    int nestedScans = 0;
    window.window().SetScanYieldHook([&] {
        ++yields;
        if (yields == 3) {
            // A second 开始扫描 and a click on the first row, both while disabled.
            PostMessageW(window.hwnd(), WM_COMMAND, control_id::kScanCommand, 0);
            window.ClickRow(0);
        }
        if (window.StatusPanel(2).rfind(L"扫描完毕", 0) == 0 && yields < 7) ++nestedScans;
    });
    window.ChooseScan();
    EXPECT_EQ(yields, 7);  // start, five extensions, end: no scan ran inside the scan
    EXPECT_EQ(nestedScans, 0);
    EXPECT_EQ(window.Text(control_id::kExtensionText), L"");
    ExpectEndTexts(5);
}

TEST_F(ScanTest, BusyPointerWhileScanningAndDefaultAfter) {
    root.CreateKey(L".a");
    const HCURSOR busy = LoadCursorW(nullptr, IDC_APPSTARTING);
    std::vector<LRESULT> handled;
    std::vector<HCURSOR> shown;
    window.window().SetScanYieldHook([&] {
        handled.push_back(SendMessageW(window.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window.FileList()),
                                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
        shown.push_back(GetCursor());
    });
    window.ChooseScan();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_TRUE(handled[0] && handled[1]);
    EXPECT_EQ(shown[1], busy);
    EXPECT_FALSE(handled[2]);  // at the end each window shows its own pointer again
    EXPECT_NE(GetCursor(), busy);
}

TEST_F(ScanTest, ClosingTheWindowDuringAScanEndsItAtOnce) {
    for (int index = 0; index < 10; ++index) root.CreateKey(L".c" + std::to_wstring(index));
    int yields = 0;
    window.window().SetScanYieldHook([&] {
        if (++yields == 3) PostMessageW(window.hwnd(), WM_CLOSE, 0, 0);
    });
    window.ChooseScan();
    EXPECT_EQ(yields, 3);  // no further extension after the close
    EXPECT_EQ(window.hwnd(), nullptr);
}

TEST(ShellQuery, AFailedQueryAnswersNothingRatherThanTheLastAnswer) {
    ClassRootFixture root;
    root.AddExtension(L".txt", L"txtfile", L"Text Document");
    const scan::ShellFileInfo good = scan::QueryShellFileInfo(L".txt", scan::kSmallIconQuery);
    EXPECT_NE(good.imageList, nullptr);
    EXPECT_EQ(registry::TrimAtNull(good.szTypeName), L"Text Document");
    // With the executable type asked for as well, Wine's shell refuses the query.
    const scan::ShellFileInfo failed = scan::QueryShellFileInfo(L".txt", scan::kSmallIconQuery | SHGFI_EXETYPE);
    EXPECT_EQ(failed.imageList, nullptr);
    EXPECT_EQ(registry::TrimAtNull(failed.szTypeName), L"");
    EXPECT_EQ(failed.iIcon, 0);
}

}  // namespace
