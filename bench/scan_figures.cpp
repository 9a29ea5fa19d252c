#include "scan_figures.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "verdict.h"
#include "window/texts.h"
#include "support/window_fixture.h"

namespace bench {
namespace {

constexpr double kRatioTarget = 1.0;  // scan over the two-query bare loop
constexpr double kRatioAim = 0.7;
constexpr double kGrowthTarget = 1.2;
constexpr double kSortTargetMs = 100.0;

struct ScanFigures {
    int extensions = 0;
    double scanMs = 0, bareBeforeMs = 0, bareAfterMs = 0;
    double firstTenthUs = 0, lastTenthUs = 0;  // per extension, from the scan's own yields
    double minimisedMs = 0;                    // the same scan again with the window minimised, so nothing is painted
    bool endTextsRight = false;
    int rows = 0;
    MemoryFigures memory;

    double BareMs() const { return bareBeforeMs < bareAfterMs ? bareBeforeMs : bareAfterMs; }
    double Ratio() const { return scanMs / BareMs(); }
    double UsPerExtension() const { return scanMs * 1000.0 / extensions; }
};

// Scans in a fresh window and times it from the menu command to the end texts.
ScanFigures MeasureScan(WindowFixture& window, int extensions) {
    ScanFigures figures;
    figures.extensions = extensions;
    figures.bareBeforeMs = TimeMs([] { BareScanLoop(); });

    std::vector<double> yields;  // after the first yield, then after each extension, then at the end
    yields.reserve(static_cast<std::size_t>(extensions) + 2);
    window.window().SetScanYieldHook([&yields] { yields.push_back(NowMs()); });
    figures.scanMs = TimeMs([&window] { window.ChooseScan(); });
    window.window().SetScanYieldHook(nullptr);

    figures.bareAfterMs = TimeMs([] { BareScanLoop(); });
    figures.rows = WindowFixture::RowCount(window.FileList());
    figures.endTextsRight = window.StatusPanel(2) == ui::text::FinishedText(extensions) &&
                            window.Text(control_id::kFileFrame) == ui::text::FileFrameTotalText(extensions);
    const int tenth = extensions / 10;
    if (tenth > 0 && static_cast<int>(yields.size()) >= extensions + 1) {
        const auto at = [&yields](int index) { return yields[static_cast<std::size_t>(index)]; };
        figures.firstTenthUs = (at(tenth) - at(0)) * 1000.0 / tenth;
        figures.lastTenthUs = (at(extensions) - at(extensions - tenth)) * 1000.0 / tenth;
    }
    figures.memory = ProcessMemory();

    // What painting costs: the same scan with nothing on screen to update.
    ShowWindow(window.hwnd(), SW_MINIMIZE);
    WindowFixture::Pump();
    figures.minimisedMs = TimeMs([&window] { window.ChooseScan(); });
    ShowWindow(window.hwnd(), SW_RESTORE);
    WindowFixture::Pump();
    return figures;
}

void PrintScan(const ScanFigures& f) {
    std::printf(
        "scan N=%d: scan %.1f ms, bare %.1f ms (before %.1f, after %.1f), ratio %.3f (target <= %.1f: %s, aim %.1f: "
        "%s), %.1f us/ext (first tenth %.1f, last tenth %.1f), rows %d, end texts %s, working set %.1f MiB, peak "
        "working set %.1f MiB; same scan with the window minimised %.1f ms, %.1f us/ext, ratio %.3f\n",
        f.extensions, f.scanMs, f.BareMs(), f.bareBeforeMs, f.bareAfterMs, f.Ratio(), kRatioTarget,
        Verdict(f.Ratio() <= kRatioTarget), kRatioAim, AimWord(f.Ratio() <= kRatioAim), f.UsPerExtension(),
        f.firstTenthUs, f.lastTenthUs, f.rows, f.endTextsRight ? "right" : "WRONG", f.memory.workingSetMiB,
        f.memory.peakWorkingSetMiB, f.minimisedMs, f.minimisedMs * 1000.0 / f.extensions, f.minimisedMs / f.BareMs());
    std::fflush(stdout);
}

// A click on a column header as the mouse gives it, with the repaint that follows.
double ClickHeaderMs(WindowFixture& window, int column) {
    const HWND header = ListView_GetHeader(window.FileList());
    RECT rect{};
    Header_GetItemRect(header, column, &rect);
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return TimeMs([&] {
        PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(header, WM_LBUTTONUP, 0, at);
        WindowFixture::Pump();
    });
}

void MeasureSorting(WindowFixture& window) {
    const HWND list = window.FileList();
    struct Click {
        int column;
        const char* what;
    };
    for (const Click& click :
         {Click{1, "type name header"}, Click{0, "extension header"}, Click{0, "extension header again"}}) {
        const std::wstring firstBefore = WindowFixture::Cell(list, 0, 0);
        const double ms = ClickHeaderMs(window, click.column);
        const std::wstring firstAfter = WindowFixture::Cell(list, 0, 0);
        if (firstBefore == firstAfter) {
            std::printf("sort %d rows, %s: not measured, the click did not reorder the rows on this build (%.3f ms)\n",
                        WindowFixture::RowCount(list), click.what, ms);
            continue;
        }
        std::printf("sort %d rows, %s: %.1f ms, target < %.0f ms: %s\n", WindowFixture::RowCount(list), click.what, ms,
                    kSortTargetMs, Verdict(ms < kSortTargetMs));
        std::fflush(stdout);
    }
}

void PrintTargets(const std::vector<ScanFigures>& all) {
    bool ratiosMet = true, aimMet = true;
    std::printf("target ratio <= %.1f at every N:", kRatioTarget);
    for (const ScanFigures& f : all) {
        std::printf(" N=%d %.3f", f.extensions, f.Ratio());
        ratiosMet = ratiosMet && f.Ratio() <= kRatioTarget;
        aimMet = aimMet && f.Ratio() <= kRatioAim;
    }
    std::printf(" -> %s; aim %.1f: %s\n", Verdict(ratiosMet), kRatioAim, AimWord(aimMet));
    if (all.size() >= 2) {
        const ScanFigures& smallest = all.front();
        const ScanFigures& largest = all.back();
        const double growth = largest.UsPerExtension() / smallest.UsPerExtension();
        std::printf("target us/ext at N=%d within %.1fx of N=%d: %.1f vs %.1f us, %.3fx -> %s\n", largest.extensions,
                    kGrowthTarget, smallest.extensions, largest.UsPerExtension(), smallest.UsPerExtension(), growth,
                    Verdict(growth <= kGrowthTarget));
    }
    std::fflush(stdout);
}

}  // namespace

void MeasureScans(BenchClassRoot& root, const std::vector<int>& sizes) {
    root.Empty();
    std::vector<ScanFigures> all;
    int built = 0;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        const int size = sizes[index];
        if (size < built) {
            root.Empty();
            built = 0;
        }
        const double buildMs = TimeMs([&] { root.AddNumberedExtensions(built, size); });
        std::printf("fixture N=%d: %d keys added in %.0f ms\n", size, 2 * (size - built), buildMs);
        built = size;

        WindowFixture window;
        all.push_back(MeasureScan(window, size));
        PrintScan(all.back());
        if (index + 1 == sizes.size()) MeasureSorting(window);
    }
    PrintTargets(all);
}

}  // namespace bench
