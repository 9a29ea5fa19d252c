#include "outside_scan_watch.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "bench_clock.h"
#include "e2e/real_input.h"
#include "e2e/window_parts.h"
#include "screen_area.h"

namespace bench {
namespace {

constexpr DWORD kEndPollMs = 20;
constexpr UINT kRowCountTimeoutMs = 2000;

// The list is disabled while the scan runs. Whether it is enabled is the
// system's to say, without a message to the program, so the status text is
// asked for, by messages the busy program would have to answer, only once it is.
bool ShowsEndTexts(const outside::WindowParts& parts, HWND list) {
    return IsWindowEnabled(list) && parts.StatusPanel(2).rfind(L"扫描完毕", 0) == 0;
}

// The list's rows area on screen: its client area below the column header.
RECT RowsAreaOnScreen(const outside::RemoteListView& list) {
    RECT client{};
    GetClientRect(list.hwnd(), &client);
    MapWindowPoints(list.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    const HWND header = list.header();
    if (header && IsWindowVisible(header)) client.top = outside::ScreenRectOf(header).bottom;
    return client;
}

// One look: how many rows the list holds, then whether its rows area shows
// anything but background. The count comes first: rows are only added
// during a scan, so a blank seen after a count of one or more is a blank
// list with rows.
void Look(const outside::RemoteListView& list, double atMs, OutsideScanWatch& watch) {
    ++watch.looks;
    DWORD_PTR rows = 0;
    if (!SendMessageTimeoutW(list.hwnd(), LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kRowCountTimeoutMs, &rows)) {
        ++watch.unansweredLooks;
        return;
    }
    if (rows == 0) {
        ++watch.looksBeforeFirstRow;
        return;
    }
    ++watch.looksWithRows;
    const RECT area = RowsAreaOnScreen(list);
    const double seen = NowMs();
    if (!ScreenAreaIsOneColour(area)) return;
    const bool blankAgain = ScreenAreaIsOneColour(area);
    watch.blank.push_back({atMs, static_cast<int>(rows), NowMs() - seen, blankAgain});
}

// Opens the menu and returns where its first command, 开始扫描, is on screen.
bool FindScanCommand(const outside::WindowParts& parts, POINT& command) {
    const HWND popup = parts.OpenFirstMenu();
    if (!popup) return false;
    const RECT menu = outside::ScreenRectOf(popup);
    command = {(menu.left + menu.right) / 2, menu.top + GetSystemMetrics(SM_CYMENU) / 2 + 2};
    return true;
}

}  // namespace

OutsideScanWatch WatchScanFromOutside(const outside::ProgramUnderTest& program, std::chrono::milliseconds lookEvery,
                                      std::chrono::seconds limit) {
    OutsideScanWatch watch;
    const outside::WindowParts parts(program);
    const outside::RemoteListView list = parts.FileList();
    if (!list.hwnd()) return watch;
    watch.emptyListSeenBlank = list.RowCount() == 0 && ScreenAreaIsOneColour(RowsAreaOnScreen(list));
    POINT command{};
    if (!FindScanCommand(parts, command)) return watch;

    const double start = NowMs();
    outside::ClickAt(command);
    const auto lookMs = static_cast<double>(lookEvery.count());
    const auto limitMs = static_cast<double>(std::chrono::milliseconds(limit).count());
    double nextLook = start + lookMs;
    for (;;) {
        const double now = NowMs();
        if (ShowsEndTexts(parts, list.hwnd())) {
            watch.ended = true;
            watch.commandToEndMs = now - start;
            // The last paint may still be on its way.
            Sleep(500);
            watch.fullListSeenBlank = ScreenAreaIsOneColour(RowsAreaOnScreen(list));
            return watch;
        }
        if (now - start > limitMs) return watch;
        if (now >= nextLook) {
            Look(list, now - start, watch);
            nextLook = now + lookMs;
        }
        Sleep(kEndPollMs);
    }
}

}  // namespace bench
