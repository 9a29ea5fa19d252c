// A scan watched on the screen from outside, as a person watching it would
// see it: once the list holds rows, every look at its rows area shows rows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "e2e/remote_controls.h"
#include "e2e/remote_process.h"
#include "e2e/synthetic_class_root.h"
#include "e2e/window_parts.h"
#include "support/screen_pixels.h"

namespace outside {
namespace {

// The rows area on screen: the list's client area below its header.
RECT RowsAreaOnScreen(const RemoteListView& list) {
    RECT client{};
    GetClientRect(list.hwnd(), &client);
    MapWindowPoints(list.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const HWND header = list.header();
    if (header && IsWindowVisible(header)) client.top = ScreenRectOf(header).bottom;
    return client;
}

// Whether every pixel of a screen area has one colour, read from the
// screen itself, which is what the display shows.
bool IsOneColour(const RECT& area) {
    const HDC screen = GetDC(nullptr);
    const std::vector<std::uint32_t> pixels = PixelsOf(screen, area);
    ReleaseDC(nullptr, screen);
    return !pixels.empty() &&
           std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t p) { return p == pixels[0]; });
}

struct Watch {
    int looks = 0;
    int looksWithRows = 0;
    DWORD firstRowsAtMs = 0;
    std::vector<DWORD> blankAtMs;  // since the command
};

// Looks at the rows area as fast as the screen can be read until the scan
// has ended. The count is asked only until the list first holds rows: a
// scan only adds rows, and the busy program answers a question late.
Watch WatchScan(const WindowParts& parts) {
    Watch watch;
    const RemoteListView list = parts.FileList();
    const RECT rows = RowsAreaOnScreen(list);
    const DWORD start = GetTickCount();
    if (!parts.ClickScanCommand()) return watch;
    bool hasRows = false;
    while (GetTickCount() - start < 120000) {
        if (!hasRows) {
            DWORD_PTR count = 0;
            hasRows =
                SendMessageTimeoutW(list.hwnd(), LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count) && count > 0;
            if (hasRows) watch.firstRowsAtMs = GetTickCount() - start;
        }
        const bool blank = IsOneColour(rows);
        ++watch.looks;
        if (hasRows) {
            ++watch.looksWithRows;
            if (blank) watch.blankAtMs.push_back(GetTickCount() - start);
        }
        // The list is enabled again at the end; the system says so without asking the program.
        if (hasRows && IsWindowEnabled(list.hwnd()) && parts.ScanHasEnded()) break;
    }
    return watch;
}

TEST(BlankFramesFromOutside, AScanShowsRowsInEveryLookOnceItHasAny) {
    ASSERT_TRUE(EnsureSyntheticClassRootImported());
    ProgramUnderTest program(ProgramPath());
    ASSERT_NE(program.window(), nullptr);
    const WindowParts parts(program);
    // A few scans, since a flash lasts milliseconds and comes about once a second.
    for (int scan = 0; scan < 3; ++scan) {
        const Watch watch = WatchScan(parts);
        std::printf("scan %d: %d looks, %d of them with rows (the first %lu ms after the command), %zu blank\n", scan,
                    watch.looks, watch.looksWithRows, watch.firstRowsAtMs, watch.blankAtMs.size());
        EXPECT_GT(watch.looksWithRows, 20) << "the watch saw too little of the scan";
        for (std::size_t index = 0; index < watch.blankAtMs.size() && index < 10; ++index)
            ADD_FAILURE() << "scan " << scan << ": the list with rows looked blank " << watch.blankAtMs[index]
                          << " ms after the command";
    }
    DWORD exitCode = 1;
    EXPECT_TRUE(program.Close(&exitCode));
}

}  // namespace
}  // namespace outside
