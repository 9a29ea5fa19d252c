// The window as first shown: its controls, places, sizes, captions and state,
// read back through the controls themselves.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "win32/controls.h"
#include "window/details_boxes.h"
#include "window/texts.h"

namespace {

using control_id::kClassText;
using control_id::kContentTypeText;
using control_id::kDefaultIconText;
using control_id::kDefaultVerbText;
using control_id::kExtensionText;
using control_id::kTypeText;

int Dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int Px(int twips) { return MulDiv(twips, Dpi(), 1440); }

RECT PlaceInClient(HWND parent, HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Where a window of the designed place may stand on one axis: at the design
// where it fits the work area, else moved just enough to fit, and with its
// first edge on the work area's where it is longer than the work area.
LONG ExpectedStart(LONG designStart, LONG length, LONG areaStart, LONG areaEnd) {
    LONG start = designStart;
    if (start + length > areaEnd) start = areaEnd - length;
    if (start < areaStart) start = areaStart;
    return start;
}

class MainWindowTest : public testing::Test {
protected:
    WindowFixture fixture;
};

TEST_F(MainWindowTest, OpensWithItsCaptionBorderAndPlace) {
    EXPECT_EQ(win32::WindowText(fixture.hwnd()), L"Brisvane");
    const LONG_PTR style = GetWindowLongPtrW(fixture.hwnd(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    // Resizable, so that it fits any screen and can take a large one.
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_THICKFRAME);

    RECT client;
    GetClientRect(fixture.hwnd(), &client);
    EXPECT_EQ(client.right, Px(11445));
    EXPECT_EQ(client.bottom, Px(5160));
    // At the designed place where the window fits the screen's work area.
    POINT origin{0, 0};
    ClientToScreen(fixture.hwnd(), &origin);
    RECT frame{};
    GetWindowRect(fixture.hwnd(), &frame);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    const LONG designLeft = frame.left + Px(3435) - origin.x, designTop = frame.top + Px(1875) - origin.y;
    EXPECT_EQ(frame.left, ExpectedStart(designLeft, width, work.left, work.right));
    EXPECT_EQ(frame.top, ExpectedStart(designTop, height, work.top, work.bottom));

    // The system menu offers close.
    EXPECT_NE(GetMenuState(GetSystemMenu(fixture.hwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(MainWindowTest, MenuHoldsTheScanCommandThenFindAndExportAfterASeparatorThenTheLinks) {
    HMENU bar = GetMenu(fixture.hwnd());
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    wchar_t text[64] = {};
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"菜单");
    HMENU menu = GetSubMenu(bar, 0);
    // What came after the designed commands, after a separator of its own, in this order.
    const struct {
        const wchar_t* text;
        int id;
    } added[] = {{L"链接协议…", control_id::kProtocolsCommand},
                 {L"外壳扩展…", control_id::kHandlersCommand},
                 {L"程序…", control_id::kProgramsCommand},
                 {L"保存快照…", control_id::kSaveSnapshotCommand},
                 {L"与快照比较…", control_id::kCompareSnapshotCommand},
                 {L"只显示与快照不同的类型", control_id::kOnlyMarkedCommand}};
    ASSERT_EQ(GetMenuItemCount(menu), 5 + static_cast<int>(std::size(added)));
    GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"开始扫描");
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(control_id::kScanCommand));
    EXPECT_TRUE(fixture.ScanCommandEnabled());
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    GetMenuStringW(menu, 2, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"查找…\tCtrl+F");
    EXPECT_EQ(GetMenuItemID(menu, 2), static_cast<UINT>(control_id::kFindCommand));
    GetMenuStringW(menu, 3, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"导出…");
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(control_id::kExportCommand));
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    for (int index = 0; index < static_cast<int>(std::size(added)); ++index) {
        GetMenuStringW(menu, 5 + index, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, added[index].text);
        EXPECT_EQ(GetMenuItemID(menu, 5 + index), static_cast<UINT>(added[index].id));
    }
    // The filter has nothing to filter before a snapshot is compared.
    EXPECT_EQ(GetMenuState(menu, control_id::kOnlyMarkedCommand, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED),
              static_cast<UINT>(MF_GRAYED));
}

struct Placement {
    int id;
    const wchar_t* windowClass;
    int left, top, width, height;  // twips, from the client area's corner
};

TEST_F(MainWindowTest, EveryControlHasItsKindPlaceAndSize) {
    const Placement placements[] = {
        {control_id::kFileFrame, L"Button", 0, 0, 4095, 4815},
        {control_id::kFileList, L"SysListView32", 120, 240, 3840, 4410},
        {control_id::kDetailsFrame, L"Button", 4080, 0, 7335, 4815},
        {control_id::kIconFrame, L"Button", 4200, 240, 735, 855},
        {control_id::kLargeIcon, L"BrisvanePictureBox", 4320, 480, 480, 480},
        {kExtensionText, L"Edit", 5760, 360, 1815, 285},
        {kTypeText, L"Edit", 8160, 360, 3135, 285},
        {kClassText, L"Edit", 5760, 840, 1815, 285},
        {kContentTypeText, L"Edit", 8640, 840, 2655, 285},
        {kDefaultIconText, L"Edit", 4920, 1200, 2775, 285},
        {kDefaultVerbText, L"Edit", 8640, 1200, 2655, 285},
        {control_id::kVerbList, L"SysListView32", 4200, 1560, 7080, 3210},
        {control_id::kStatusBar, L"msctls_statusbar32", 0, 4905, 11445, 255},
        {control_id::kProgressBar, L"msctls_progress32", 0, 4950, 2535, 210},
        {control_id::kHiddenFrame, L"Button", 9120, 6960, 2895, 1215},
        {control_id::kSmallIcon, L"BrisvanePictureBox", 9960, 7560, 240, 240},
        {control_id::kLargeIconBox, L"BrisvanePictureBox", 10680, 7320, 480, 480},
        {control_id::kSmallIconBox, L"BrisvanePictureBox", 9240, 7320, 240, 240},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.id);
        const HWND control = fixture.Control(p.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), p.windowClass);
        const RECT place = PlaceInClient(fixture.hwnd(), control);
        EXPECT_EQ(place.left, Px(p.left));
        EXPECT_EQ(place.top, Px(p.top));
        EXPECT_EQ(place.right - place.left, Px(p.width));
        EXPECT_EQ(place.bottom - place.top, Px(p.height));
    }
}

TEST_F(MainWindowTest, LabelsStandBesideTheirBoxesWithTheirCaptions) {
    const struct {
        int label;
        const wchar_t* caption;
        int left, top;
    } labels[] = {
        {control_id::kExtensionLabel, L"扩展名", 5160, 360},
        {control_id::kTypeLabel, L"类型", 7680, 360},
        {control_id::kClassLabel, L"注册键值", 5040, 840},
        {control_id::kContentTypeLabel, L"上下文关联", 7680, 840},
        {control_id::kDefaultIconLabel, L"默认图标", 4200, 1200},
        {control_id::kDefaultVerbLabel, L"默认打开", 7800, 1200},
    };
    for (const auto& l : labels) {
        const HWND label = fixture.Control(l.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(ClassOf(label), L"Static");
        EXPECT_EQ(win32::WindowText(label), l.caption);
        const RECT place = PlaceInClient(fixture.hwnd(), label);
        EXPECT_EQ(place.left, Px(l.left));
        EXPECT_EQ(place.top, Px(l.top));
        EXPECT_GT(place.right - place.left, 0);
    }
    EXPECT_EQ(fixture.Text(control_id::kFileFrame), L"文件类型");
    EXPECT_EQ(fixture.Text(control_id::kDetailsFrame), L"详细信息：");
    EXPECT_EQ(fixture.Text(control_id::kIconFrame), L"ICON");
}

// Outside tools find the controls by these numbers, so they never change:
// each number with the kind of control and the caption or header it has.
TEST_F(MainWindowTest, ControlsKeepTheNumbersOutsideToolsFindThemBy) {
    const struct {
        int id;
        const wchar_t* windowClass;
        const wchar_t* caption;  // or the first header of a list; null for none to check
    } controls[] = {
        {100, L"Button", L"文件类型"},
        {101, L"SysListView32", L"扩展名："},
        {102, L"Button", L"详细信息："},
        {103, L"Button", L"ICON"},
        {104, L"BrisvanePictureBox", nullptr},
        {105, L"Static", L"扩展名"},
        {106, L"Edit", nullptr},
        {107, L"Static", L"类型"},
        {108, L"Edit", nullptr},
        {109, L"Static", L"注册键值"},
        {110, L"Edit", nullptr},
        {111, L"Static", L"上下文关联"},
        {112, L"Edit", nullptr},
        {113, L"Static", L"默认图标"},
        {114, L"Edit", nullptr},
        {115, L"Static", L"默认打开"},
        {116, L"Edit", nullptr},
        {117, L"SysListView32", L"打开方式"},
        {118, L"msctls_statusbar32", nullptr},
        {119, L"msctls_progress32", nullptr},
        {120, L"Button", L"Frame4"},
        {121, L"BrisvanePictureBox", nullptr},
        {122, L"BrisvanePictureBox", nullptr},
        {123, L"BrisvanePictureBox", nullptr},
        {124, L"Static", L""},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        const HWND control = GetDlgItem(fixture.hwnd(), c.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), c.windowClass);
        if (!c.caption) continue;
        if (ClassOf(control) == L"SysListView32") {
            EXPECT_EQ(WindowFixture::Headers(control).front(), c.caption);
        } else {
            EXPECT_EQ(win32::WindowText(control), c.caption);
        }
    }
    // Each box has the number after its label's, and stands on its line, right of it.
    for (int label = 105; label <= 115; label += 2) {
        SCOPED_TRACE(label);
        const RECT labelPlace = PlaceInClient(fixture.hwnd(), GetDlgItem(fixture.hwnd(), label));
        const RECT boxPlace = PlaceInClient(fixture.hwnd(), GetDlgItem(fixture.hwnd(), label + 1));
        EXPECT_GE(boxPlace.left, labelPlace.right);
        EXPECT_LE(boxPlace.top, labelPlace.top);
        EXPECT_GE(boxPlace.bottom, labelPlace.bottom);
    }
    const HMENU menu = GetSubMenu(GetMenu(fixture.hwnd()), 0);
    for (const auto& [id, caption] : {std::pair{1001, L"开始扫描"}, std::pair{1002, L"导出…"}}) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(id), text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, caption) << id;
    }
}

// The details pane's controls are made in the design's focus order: the
// boxes from the default verb's to the extension's, the verb list, then the
// labels; the window's children keep that order.
TEST_F(MainWindowTest, TheDetailsControlsAreMadeInTheDesignsFocusOrder) {
    const std::vector<int> designed{kDefaultVerbText,
                                    kTypeText,
                                    kDefaultIconText,
                                    kContentTypeText,
                                    kClassText,
                                    kExtensionText,
                                    control_id::kVerbList,
                                    control_id::kDefaultVerbLabel,
                                    control_id::kTypeLabel,
                                    control_id::kExtensionLabel,
                                    control_id::kDefaultIconLabel,
                                    control_id::kClassLabel,
                                    control_id::kContentTypeLabel};
    std::vector<int> order;
    for (HWND child = GetWindow(fixture.hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (std::find(designed.begin(), designed.end(), id) != designed.end()) order.push_back(id);
    }
    EXPECT_EQ(order, designed);
}

TEST_F(MainWindowTest, FirstShownStateIsEmpty) {
    // The designed two, then what opens each type.
    EXPECT_EQ(WindowFixture::Headers(fixture.FileList()),
              (std::vector<std::wstring>{L"扩展名：", L"类型：", L"打开程序", L"来源", L"问题"}));
    EXPECT_EQ(WindowFixture::RowCount(fixture.FileList()), 0);
    EXPECT_EQ(GetWindowLongPtrW(fixture.FileList(), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(WindowFixture::Headers(fixture.VerbList()), (std::vector<std::wstring>{L"打开方式", L"打开命令"}));
    EXPECT_EQ(WindowFixture::RowCount(fixture.VerbList()), 0);
    EXPECT_EQ(ListView_GetColumnWidth(fixture.VerbList(), 0), Px(1440));
    EXPECT_EQ(ListView_GetColumnWidth(fixture.VerbList(), 1), Px(1440));
    for (int id : {kExtensionText, kTypeText, kClassText, kContentTypeText, kDefaultIconText, kDefaultVerbText}) {
        EXPECT_EQ(fixture.Text(id), L"");
        EXPECT_TRUE(GetWindowLongPtrW(fixture.Control(id), GWL_STYLE) & ES_READONLY);
    }
    EXPECT_EQ(fixture.StatusPanel(1), L"");
    EXPECT_EQ(fixture.StatusPanel(2), L"");
    EXPECT_EQ(fixture.Progress(), 0);
    EXPECT_EQ(SendMessageW(fixture.Control(control_id::kProgressBar), PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_TRUE(IsWindowEnabled(fixture.FileList()));
    EXPECT_EQ(fixture.window().smallImages().Count(), 0);
    EXPECT_EQ(fixture.window().largeImages().Count(), 0);
    // The large icon is filled with the window-text colour, its background.
    EXPECT_EQ(fixture.window().largeIconPicture().PixelAt(5, 5), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(MainWindowTest, StatusTextPanelLiesRightOfTheProgressBar) {
    const HWND status = fixture.Control(control_id::kStatusBar);
    int edges[4] = {};
    ASSERT_EQ(SendMessageW(status, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(edges)), 2);
    EXPECT_EQ(edges[0], Px(2500));
    EXPECT_EQ(edges[1], -1);
    // The bar is in front of the status bar: above it in the z-order.
    bool barSeenFirst = false;
    for (HWND child = GetWindow(fixture.hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child == fixture.Control(control_id::kProgressBar)) barSeenFirst = true;
        if (child == status) break;
    }
    EXPECT_TRUE(barSeenFirst);
}

TEST_F(MainWindowTest, HiddenFrameAndItsBoxesAreNeverSeen) {
    RECT client;
    GetClientRect(fixture.hwnd(), &client);
    for (int id :
         {control_id::kHiddenFrame, control_id::kSmallIcon, control_id::kSmallIconBox, control_id::kLargeIconBox}) {
        const RECT place = PlaceInClient(fixture.hwnd(), fixture.Control(id));
        RECT overlap;
        EXPECT_FALSE(IntersectRect(&overlap, &place, &client)) << id;
    }
    EXPECT_FALSE(IsWindowVisible(fixture.Control(control_id::kSmallIconBox)));
    EXPECT_FALSE(IsWindowVisible(fixture.Control(control_id::kLargeIconBox)));
}

TEST_F(MainWindowTest, FileListCarriesItsTooltip) {
    // The window's tooltips include the lists' tips for cut-short cells; one
    // of them has the whole list as its tool, with the design's text.
    std::vector<std::wstring> texts;
    for (HWND candidate = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); candidate;
         candidate = FindWindowExW(nullptr, candidate, TOOLTIPS_CLASSW, nullptr)) {
        if (GetWindow(candidate, GW_OWNER) != fixture.hwnd()) continue;
        wchar_t text[128] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = fixture.hwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(fixture.FileList());
        tool.lpszText = text;
        SendMessageW(candidate, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
        if (text[0]) texts.push_back(text);
    }
    EXPECT_EQ(texts, std::vector<std::wstring>{L"单击右键查看附加信息"});
}

// The table of the design's names is the one place that says which control
// each of them became: every control it lists exists, and those with a
// caption show it.
TEST(DesignNames, EveryListedControlExistsWithItsCaption) {
    WindowFixture fixture;
    for (const ui::text::DesignName& name : ui::text::kDesignNames) {
        if (name.controlId == 0 || name.controlId == control_id::kScanCommand) continue;
        SCOPED_TRACE(testing::Message() << name.controlId);
        const HWND control = fixture.Control(name.controlId);
        ASSERT_NE(control, nullptr);
        if (*name.caption) {
            EXPECT_EQ(win32::WindowText(control), name.caption);
        }
    }
    for (const ui::DetailsBox& box : ui::kDetailsBoxes) {
        SCOPED_TRACE(testing::Message() << box.boxId);
        ASSERT_NE(fixture.Control(box.labelId), nullptr);
        EXPECT_EQ(win32::WindowText(fixture.Control(box.labelId)), box.label);
        ASSERT_NE(fixture.Control(box.boxId), nullptr);
        EXPECT_EQ(ClassOf(fixture.Control(box.boxId)), L"Edit");
    }
    wchar_t command[32] = {};
    GetMenuStringW(GetMenu(fixture.hwnd()), control_id::kScanCommand, command, 32, MF_BYCOMMAND);
    EXPECT_STREQ(command, ui::text::CaptionOf(control_id::kScanCommand));
    EXPECT_EQ(win32::WindowText(fixture.hwnd()), ui::text::CaptionOf(0));
}

}  // namespace
