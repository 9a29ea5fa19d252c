#include "details_figure.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "details/registration.h"
#include "verdict.h"
#include "support/window_fixture.h"

namespace bench {
namespace {

constexpr double kRatioTarget = 3.0;  // click to shown over the bare read, 10 verbs

int FindRow(HWND list, const std::wstring& text) {
    const int count = WindowFixture::RowCount(list);
    for (int row = 0; row < count; ++row)
        if (WindowFixture::Cell(list, row, 0) == text) return row;
    return -1;
}

// A click on a row as a hand gives it: the press is handled, then the
// release, which shows the row, with the repaint that follows; the time
// between the two, a hand's, is left out. Both posted at once and handled
// in one go, Wine's list view spends about 5 ms more on them than on a real
// click, which no user makes.
double ClickRowMs(WindowFixture& window, int row) {
    const HWND list = window.FileList();
    ListView_EnsureVisible(list, row, FALSE);
    WindowFixture::Pump();
    const RECT rect = WindowFixture::RowRect(list, row);
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    const double pressed = TimeMs([&] {
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        WindowFixture::Pump();
    });
    const double released = TimeMs([&] {
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        WindowFixture::Pump();
    });
    return pressed + released;
}

}  // namespace

void MeasureDetails(BenchClassRoot& root) {
    root.Empty();
    root.AddNumberedExtensions(0, 20);
    root.AddExtensionWithVerbs(L".bvverbs10", L"bvverbs10file", 10);
    root.AddExtensionWithVerbs(L".bvverbs1000", L"bvverbs1000file", 1000);
    WindowFixture window;
    window.ChooseScan();

    struct Case {
        const wchar_t* row;
        const char* extension;
        int verbs;
        int repeats;
    };
    for (const Case& c : {Case{L"bvverbs10", ".bvverbs10", 10, 41}, Case{L"bvverbs1000", ".bvverbs1000", 1000, 9}}) {
        const int row = FindRow(window.FileList(), c.row);
        if (row < 0) {
            std::printf("details %d verbs: the row is missing after the scan\n", c.verbs);
            continue;
        }
        std::vector<double> shown, paneOnly, bare;
        // Alternate with another row, so that every click shows a different extension.
        for (int round = 0; round < c.repeats; ++round) {
            window.ClickRow(0);
            shown.push_back(ClickRowMs(window, row));
            bare.push_back(TimeMs([&] { BareDetailsRead(c.extension); }));
            // The pane alone: filled and painted, without the list's own
            // handling of the mouse and of its selection.
            window.ClickRow(0);
            paneOnly.push_back(TimeMs([&] {
                window.window().ShowRowDetails(row);
                RedrawWindow(window.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }));
        }
        const std::wstring wide(c.row);
        // A long verb list shows its first verbs and one row that counts the rest.
        const int listed =
            c.verbs > static_cast<int>(details::kMostVerbs) ? static_cast<int>(details::kMostVerbs) + 1 : c.verbs;
        const bool paneFilled = window.Text(control_id::kExtensionText) == L"." + wide &&
                                WindowFixture::RowCount(window.VerbList()) == listed;
        if (!paneFilled) {
            std::printf(
                "details %d verbs: not measured, the pane does not show the clicked row on this build "
                "(bare read %.3f ms)\n",
                c.verbs, Median(bare));
            continue;
        }
        const double median = Median(shown);
        const double ratio = median / Median(bare);
        std::printf(
            "details %d verbs: click to shown %.3f ms median of %d (min %.3f), the pane alone %.3f ms, "
            "bare read %.3f ms, ratio %.2f",
            c.verbs, median, c.repeats, *std::min_element(shown.begin(), shown.end()), Median(paneOnly), Median(bare),
            ratio);
        if (c.verbs == 10) std::printf(", target ratio <= %.1f: %s", kRatioTarget, Verdict(ratio <= kRatioTarget));
        std::printf("\n");
        std::fflush(stdout);
    }
}

}  // namespace bench
