// The window as it first opens, read from outside through its standard controls.
#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "e2e/real_input.h"
#include "e2e/remote_process.h"
#include "e2e/window_parts.h"

namespace outside {
namespace {

class FirstShownWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { program_ = new ProgramUnderTest(ProgramPath()); }
    static void TearDownTestSuite() {
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(program_->window(), nullptr) << "no window captioned Brisvane"; }

    static ProgramUnderTest* program_;
};

ProgramUnderTest* FirstShownWindow::program_ = nullptr;

// Twips to pixels at the DPI the display reports, as the program converts them.
int TwipsToPixels(int twips) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(twips, dpi, 1440);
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

TEST_F(FirstShownWindow, SitsAtItsDesignedPlaceWithASizingBorder) {
    const HWND window = program_->window();
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT client{};
    GetClientRect(window, &client);
    // 11445 × 5160 twips at the display's DPI, at 3435, 1875 twips where
    // that fits the work area of the screen, else moved just enough to fit.
    // A design wider or taller than the work area opens as wide or as tall
    // as the work area, whole on the screen.
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG designWidth = TwipsToPixels(11445) + (frame.right - frame.left) - client.right;
    const LONG designHeight = TwipsToPixels(5160) + (frame.bottom - frame.top) - client.bottom;
    if (designWidth <= work.right - work.left) {
        EXPECT_EQ(client.right, TwipsToPixels(11445));
    } else {
        EXPECT_EQ(frame.right - frame.left, work.right - work.left) << "wider than the work area: as wide as it";
    }
    if (designHeight <= work.bottom - work.top) {
        EXPECT_EQ(client.bottom, TwipsToPixels(5160));
    }
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    const LONG designLeft = frame.left + TwipsToPixels(3435) - origin.x;
    const LONG designTop = frame.top + TwipsToPixels(1875) - origin.y;
    EXPECT_EQ(frame.left, ExpectedStart(designLeft, width, work.left, work.right));
    EXPECT_EQ(frame.top, ExpectedStart(designTop, height, work.top, work.bottom));
    // The whole window is on the screen.
    EXPECT_GE(frame.left, work.left);
    EXPECT_LE(frame.right, work.right);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.bottom, work.bottom);
    RecordProperty("dpi", TwipsToPixels(1440));
    std::printf("At %d dpi the window is %ld x %ld (designed %ld wide) at %ld, %ld on a work area of %ld x %ld.\n",
                TwipsToPixels(1440), width, height, designWidth, frame.left, frame.top, work.right - work.left,
                work.bottom - work.top);
}

TEST_F(FirstShownWindow, ShowsEmptyListsWithTheirHeaders) {
    WindowParts parts(*program_);
    const RemoteListView files = parts.FileList();
    ASSERT_NE(files.hwnd(), nullptr) << "no SysListView32 headed 扩展名：";
    // The designed two, then what opens each type.
    EXPECT_EQ(files.Headers(), (std::vector<std::wstring>{L"扩展名：", L"类型：", L"打开程序", L"来源", L"问题"}));
    EXPECT_EQ(files.RowCount(), 0);
    EXPECT_TRUE(IsWindowEnabled(files.hwnd()));

    const RemoteListView verbs = parts.VerbList();
    ASSERT_NE(verbs.hwnd(), nullptr) << "no SysListView32 headed 打开方式";
    EXPECT_EQ(verbs.Headers(), (std::vector<std::wstring>{L"打开方式", L"打开命令"}));
    EXPECT_EQ(verbs.RowCount(), 0);

    const HWND frame = parts.FrameAround(files.hwnd());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(TextOf(frame), L"文件类型");
    EXPECT_EQ(TextOf(parts.FrameAround(verbs.hwnd())), L"详细信息：");
}

TEST_F(FirstShownWindow, ShowsEmptyTextBoxesStatusPanelsAndProgress) {
    WindowParts parts(*program_);
    for (const wchar_t* label : {L"扩展名", L"类型", L"注册键值", L"上下文关联", L"默认图标", L"默认打开"}) {
        const HWND box = parts.TextBoxLabelled(label);
        ASSERT_NE(box, nullptr) << "no Edit beside the label " << testing::PrintToString(std::wstring(label));
        EXPECT_EQ(TextOf(box), L"");
        EXPECT_TRUE(GetWindowLongW(box, GWL_STYLE) & ES_READONLY);
    }
    const auto edits = ChildrenOfClass(parts.window(), L"Edit");
    EXPECT_EQ(edits.size(), 6u);

    ASSERT_NE(parts.StatusBar(), nullptr);
    EXPECT_EQ(StatusPartCount(parts.StatusBar()), 2);
    EXPECT_EQ(parts.StatusPanel(1), L"");
    EXPECT_EQ(parts.StatusPanel(2), L"");

    ASSERT_NE(parts.ProgressBar(), nullptr);
    EXPECT_EQ(parts.Progress(), 0);
    // The bar lies over the left end of the status bar.
    const RECT bar = ScreenRectOf(parts.ProgressBar());
    const RECT status = ScreenRectOf(parts.StatusBar());
    EXPECT_EQ(bar.left, status.left);
    EXPECT_GE(bar.top, status.top);
    EXPECT_LE(bar.bottom, status.bottom);
}

TEST_F(FirstShownWindow, OffersTheScanFindExportAndLinksCommandsInItsOneMenu) {
    WindowParts parts(*program_);
    ASSERT_NE(GetMenu(parts.window()), nullptr) << "the window has no menu bar";
    const auto bar = parts.MenuBarItems();
    if (!bar.empty()) {
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(bar[0].text, L"菜单");
        EXPECT_TRUE(bar[0].popup);
        const auto commands = parts.FirstMenuItems();
        ASSERT_EQ(commands.size(), 11u);
        EXPECT_EQ(commands[0].text, L"开始扫描");
        EXPECT_TRUE(commands[0].enabled);
        EXPECT_EQ(commands[2].text, L"查找…\tCtrl+F");
        EXPECT_EQ(commands[3].text, L"导出…");
        EXPECT_EQ(commands[5].text, L"链接协议…");
        EXPECT_EQ(commands[6].text, L"外壳扩展…");
        EXPECT_EQ(commands[7].text, L"程序…");
        EXPECT_EQ(commands[8].text, L"保存快照…");
        EXPECT_EQ(commands[9].text, L"与快照比较…");
        EXPECT_EQ(commands[10].text, L"只显示与快照不同的类型");
        EXPECT_FALSE(commands[10].enabled) << "nothing to filter before a comparison";
    }
    // Where menus can't be read from outside (Wine), open the menu as the
    // user does: one click on the bar shows a popup of nine commands and two separators.
    const HWND popup = parts.OpenFirstMenu();
    ASSERT_NE(popup, nullptr) << "a click on the menu bar opened no menu";
    const RECT menu = ScreenRectOf(popup);
    const int oneItem = GetSystemMetrics(SM_CYMENU);
    // At 144 dpi and above a command is somewhat lower than SM_CYMENU (nine
    // came to 248 pixels against 9 x 28), and a separator adds less than one.
    EXPECT_GT(menu.bottom - menu.top, 8 * oneItem) << "fewer than nine commands in the menu";
    EXPECT_LT(menu.bottom - menu.top, 11 * oneItem) << "more than nine commands and two separators in the menu";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(popup); }, std::chrono::seconds(5)));
    EXPECT_EQ(parts.FileList().RowCount(), 0) << "closing the menu ran a command";
}

TEST_F(FirstShownWindow, KeepsTheHiddenFrameOutsideTheClientArea) {
    WindowParts parts(*program_);
    RECT client{};
    GetClientRect(parts.window(), &client);
    MapWindowPoints(parts.window(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    int hiddenFrames = 0;
    for (HWND button : ChildrenOfClass(parts.window(), L"Button")) {
        if (TextOf(button) != L"Frame4") continue;
        ++hiddenFrames;
        const RECT frame = ScreenRectOf(button);
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &frame, &client));
    }
    EXPECT_EQ(hiddenFrames, 1);
}

}  // namespace
}  // namespace outside
