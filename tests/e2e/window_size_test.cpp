// The window on screens of every size and DPI, read from outside: it opens
// whole inside the work area, at its designed size where that fits and at
// the largest size that fits otherwise; dragged by its border, the lists take
// the room; and the 解析 window opens inside the work area too.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "e2e/real_input.h"
#include "e2e/remote_process.h"
#include "e2e/window_parts.h"

namespace outside {
namespace {

int DisplayDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int TwipsToPixels(int twips) { return MulDiv(twips, DisplayDpi(), 1440); }

RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

RECT ClientOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

std::string Describe(const RECT& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

// Waits until the window has followed the pointer all the way: its place
// unchanged over a few looks.
RECT SettledPlace(HWND window) {
    RECT last{};
    GetWindowRect(window, &last);
    for (int look = 0, still = 0; look < 100 && still < 5; ++look) {
        Sleep(50);
        RECT now{};
        GetWindowRect(window, &now);
        still = EqualRect(&now, &last) ? still + 1 : 0;
        last = now;
    }
    return last;
}

// What the user sees of the window's parts, on screen.
struct Parts {
    RECT client, fileList, verbList, typeBox, contentTypeBox, extensionBox, statusBar;
};

Parts ReadParts(const WindowParts& parts) {
    return {ClientOnScreen(parts.window()),
            ScreenRectOf(parts.FileList().hwnd()),
            ScreenRectOf(parts.VerbList().hwnd()),
            ScreenRectOf(parts.TextBoxLabelled(L"类型")),
            ScreenRectOf(parts.TextBoxLabelled(L"上下文关联")),
            ScreenRectOf(parts.TextBoxLabelled(L"扩展名")),
            ScreenRectOf(parts.StatusBar())};
}

class WindowSize : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<ProgramUnderTest>(ProgramPath());
        ASSERT_NE(program_->window(), nullptr) << "no window captioned Brisvane";
    }
    void TearDown() override {
        DWORD exitCode = 1;
        if (program_->window()) {
            EXPECT_TRUE(program_->Close(&exitCode));
        }
    }
    std::unique_ptr<ProgramUnderTest> program_;
};

// Whole on screen, every part inside the client area, at the designed size
// wherever the work area holds it.
TEST_F(WindowSize, OpensWholeInsideTheWorkAreaAtTheLargestSizeThatFits) {
    const HWND window = program_->window();
    const WindowParts parts(*program_);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT work = WorkArea();
    EXPECT_TRUE(Inside(frame, work)) << "window " << Describe(frame) << ", work area " << Describe(work);
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_THICKFRAME) << "a sizing border";
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX);

    const Parts seen = ReadParts(parts);
    const LONG clientWidth = seen.client.right - seen.client.left, clientHeight = seen.client.bottom - seen.client.top;
    const LONG designWidth = TwipsToPixels(11445), designHeight = TwipsToPixels(5160);
    const LONG frameWidth = (frame.right - frame.left) - clientWidth;
    const LONG frameHeight = (frame.bottom - frame.top) - clientHeight;
    // The designed size where it fits the work area; otherwise the work area's.
    if (designWidth + frameWidth <= work.right - work.left) {
        EXPECT_EQ(clientWidth, designWidth);
    } else {
        EXPECT_EQ(frame.right - frame.left, work.right - work.left);
    }
    if (designHeight + frameHeight <= work.bottom - work.top) {
        EXPECT_EQ(clientHeight, designHeight);
    } else {
        EXPECT_EQ(frame.bottom - frame.top, work.bottom - work.top);
    }
    for (const RECT& part : {seen.fileList, seen.verbList, seen.typeBox, seen.contentTypeBox, seen.extensionBox})
        EXPECT_TRUE(Inside(part, seen.client))
            << Describe(part) << " outside the client area " << Describe(seen.client);
    // Along the bottom; its designed place in twips may round to a pixel past it.
    EXPECT_NEAR(seen.statusBar.bottom, seen.client.bottom, 1) << "the status bar along the bottom";
    EXPECT_LE(seen.statusBar.right, seen.client.right + 1);
    EXPECT_GT(seen.typeBox.right, seen.typeBox.left) << "the right-hand boxes keep some width";
    std::printf(
        "At %d dpi on a %d x %d screen the window is %ld x %ld at %ld, %ld (client %ld x %ld, designed %ld x "
        "%ld).\n",
        DisplayDpi(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), frame.right - frame.left,
        frame.bottom - frame.top, frame.left, frame.top, clientWidth, clientHeight, designWidth, designHeight);
}

// Dragged by its bottom-right corner, smaller and then larger: the lists
// and the boxes beside them take the room; the left-hand boxes keep their
// width; the status bar stays along the bottom.
TEST_F(WindowSize, DraggedByItsBorderTheListsTakeTheRoom) {
    const HWND window = program_->window();
    const WindowParts parts(*program_);
    const Parts before = ReadParts(parts);
    RECT frame{};
    GetWindowRect(window, &frame);
    const RECT work = WorkArea();
    // Where the smallest window the lists work in is larger than the work
    // area, the window opens filling it and can be neither smaller nor larger.
    if (TwipsToPixels(11445) * 3 / 4 > work.right - work.left && frame.right - frame.left == work.right - work.left)
        GTEST_SKIP() << "the window fills the work area, its smallest size";
    // Into the window first, so that the drag works however large it opened.
    const int inward = TwipsToPixels(900);
    const POINT corner{frame.right - 2, frame.bottom - 2};
    ASSERT_TRUE(DragWithLeftButton(corner, {corner.x - inward, corner.y - inward / 2}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT now{};
            GetWindowRect(window, &now);
            return now.right < frame.right;
        },
        std::chrono::seconds(5)))
        << "the window did not follow the drag";
    SettledPlace(window);
    const Parts smaller = ReadParts(parts);
    const LONG narrower = (before.client.right - before.client.left) - (smaller.client.right - smaller.client.left);
    const LONG lower = (before.client.bottom - before.client.top) - (smaller.client.bottom - smaller.client.top);
    EXPECT_GT(narrower, 0);
    EXPECT_GT(lower, 0);
    const auto width = [](const RECT& rect) { return rect.right - rect.left; };
    const auto height = [](const RECT& rect) { return rect.bottom - rect.top; };
    EXPECT_LT(width(smaller.fileList), width(before.fileList));
    EXPECT_LT(width(smaller.verbList), width(before.verbList));
    EXPECT_EQ(height(smaller.fileList), height(before.fileList) - lower);
    EXPECT_EQ(height(smaller.verbList), height(before.verbList) - lower);
    EXPECT_EQ(width(smaller.fileList) + width(smaller.verbList),
              width(before.fileList) + width(before.verbList) - narrower)
        << "the two lists take all the room between them";
    EXPECT_EQ(width(smaller.extensionBox), width(before.extensionBox)) << "a left-hand box keeps its width";
    EXPECT_LT(width(smaller.typeBox), width(before.typeBox)) << "a right-hand box gives up room";
    EXPECT_NEAR(smaller.statusBar.bottom, smaller.client.bottom, 1);

    // Then larger than it opened, as far as the work area lets it.
    RECT now{};
    GetWindowRect(window, &now);
    const POINT from{now.right - 2, now.bottom - 2};
    const POINT to{std::min<LONG>(work.right - 1, from.x + 2 * inward),
                   std::min<LONG>(work.bottom - 1, from.y + inward)};
    ASSERT_TRUE(DragWithLeftButton(from, to));
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT grown{};
            GetWindowRect(window, &grown);
            return grown.right > now.right;
        },
        std::chrono::seconds(5)));
    SettledPlace(window);
    const Parts larger = ReadParts(parts);
    EXPECT_GT(width(larger.fileList), width(smaller.fileList));
    EXPECT_GT(width(larger.verbList), width(smaller.verbList));
    EXPECT_GT(width(larger.typeBox), width(smaller.typeBox));
    EXPECT_EQ(width(larger.extensionBox), width(before.extensionBox));
    EXPECT_NEAR(larger.statusBar.bottom, larger.client.bottom, 1);
    for (const RECT& part : {larger.fileList, larger.verbList, larger.typeBox, larger.contentTypeBox})
        EXPECT_TRUE(Inside(part, larger.client)) << Describe(part);
}

// The 解析 window opens inside the work area, at a size that fits.
TEST_F(WindowSize, TheExplainWindowOpensInsideTheWorkArea) {
    const WindowParts parts(*program_);
    ASSERT_TRUE(parts.ChooseScanAndWait());
    const RemoteListView files = parts.FileList();
    ASSERT_GT(files.RowCount(), 0);
    const std::wstring extension = L"." + files.Rows(1).front().front();
    ASSERT_TRUE(DoubleClickAt(CenterOf(files.RowLabelOnScreen(0))));
    HWND explain = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (explain = ExplainWindowParts::Find(*program_, extension)) != nullptr; },
                          std::chrono::seconds(10)))
        << "no 解析 window opened";
    RECT place{};
    GetWindowRect(explain, &place);
    const RECT work = WorkArea();
    EXPECT_TRUE(Inside(place, work)) << "解析 window " << Describe(place) << ", work area " << Describe(work);
    std::printf("The 解析 window is %ld x %ld at %ld, %ld.\n", place.right - place.left, place.bottom - place.top,
                place.left, place.top);
    PostMessageW(explain, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindow(explain); }, std::chrono::seconds(5));
}

}  // namespace
}  // namespace outside
