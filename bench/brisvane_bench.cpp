// Times the scan, the details and the sorting in the real window against a
// synthetic class root, next to the bare platform calls each one must make,
// and prints the figures with PASS or MISS per target. It never fails on a
// miss: it is a measuring tool, not a test.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "details/registration.h"
#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "explain_figure.h"
#include "scan/extension_scan.h"
#include "window/texts.h"
#include "support/window_fixture.h"

namespace {

using bench::NowMs;
using bench::TimeMs;

constexpr double kRatioTarget = 1.5;
constexpr double kGrowthTarget = 1.2;
constexpr double kDetailsTargetMs = 5.0;
constexpr double kSortTargetMs = 100.0;

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

struct ScanFigures {
    int extensions = 0;
    double scanMs = 0, bareBeforeMs = 0, bareAfterMs = 0;
    double firstTenthUs = 0, lastTenthUs = 0;  // per extension, from the scan's own yields
    double minimisedMs = 0;                    // the same scan again with the window minimised, so nothing is painted
    bool endTextsRight = false;
    int rows = 0;
    bench::MemoryFigures memory;

    double BareMs() const { return bareBeforeMs < bareAfterMs ? bareBeforeMs : bareAfterMs; }
    double Ratio() const { return scanMs / BareMs(); }
    double UsPerExtension() const { return scanMs * 1000.0 / extensions; }
};

int FindRow(HWND list, const std::wstring& text) {
    const int count = WindowFixture::RowCount(list);
    for (int row = 0; row < count; ++row)
        if (WindowFixture::Cell(list, row, 0) == text) return row;
    return -1;
}

// Scans in a fresh window and times it from the menu command to the end texts.
ScanFigures MeasureScan(WindowFixture& window, int extensions) {
    ScanFigures figures;
    figures.extensions = extensions;
    figures.bareBeforeMs = TimeMs([] { bench::BareScanLoop(); });

    std::vector<double> yields;  // after the first yield, then after each extension, then at the end
    yields.reserve(static_cast<std::size_t>(extensions) + 2);
    window.window().SetScanYieldHook([&yields] { yields.push_back(NowMs()); });
    figures.scanMs = TimeMs([&window] { window.ChooseScan(); });
    window.window().SetScanYieldHook(nullptr);

    figures.bareAfterMs = TimeMs([] { bench::BareScanLoop(); });
    figures.rows = WindowFixture::RowCount(window.FileList());
    figures.endTextsRight = window.StatusPanel(2) == ui::text::FinishedText(extensions) &&
                            window.Text(control_id::kFileFrame) == ui::text::FileFrameTotalText(extensions);
    const int tenth = extensions / 10;
    if (tenth > 0 && static_cast<int>(yields.size()) >= extensions + 1) {
        const auto at = [&yields](int index) { return yields[static_cast<std::size_t>(index)]; };
        figures.firstTenthUs = (at(tenth) - at(0)) * 1000.0 / tenth;
        figures.lastTenthUs = (at(extensions) - at(extensions - tenth)) * 1000.0 / tenth;
    }
    figures.memory = bench::ProcessMemory();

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
        "scan N=%d: scan %.1f ms, bare %.1f ms (before %.1f, after %.1f), ratio %.3f, %.1f us/ext "
        "(first tenth %.1f, last tenth %.1f), rows %d, end texts %s, working set %.1f MiB, peak working set %.1f MiB; "
        "same scan with the window minimised %.1f ms, %.1f us/ext, ratio %.3f\n",
        f.extensions, f.scanMs, f.BareMs(), f.bareBeforeMs, f.bareAfterMs, f.Ratio(), f.UsPerExtension(),
        f.firstTenthUs, f.lastTenthUs, f.rows, f.endTextsRight ? "right" : "WRONG", f.memory.workingSetMiB,
        f.memory.peakWorkingSetMiB, f.minimisedMs, f.minimisedMs * 1000.0 / f.extensions, f.minimisedMs / f.BareMs());
    std::fflush(stdout);
}

// A click on a row as the mouse gives it, with the repaint that follows.
double ClickRowMs(WindowFixture& window, int row) {
    return TimeMs([&] { window.ClickRow(row); });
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
            bare.push_back(TimeMs([&] { bench::BareDetailsRead(c.extension); }));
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
                c.verbs, bench::Median(bare));
            continue;
        }
        const double median = bench::Median(shown);
        std::printf(
            "details %d verbs: click to shown %.3f ms median of %d (min %.3f), the pane alone %.3f ms, "
            "bare read %.3f ms, ratio %.2f",
            c.verbs, median, c.repeats, *std::min_element(shown.begin(), shown.end()), bench::Median(paneOnly),
            bench::Median(bare), median / bench::Median(bare));
        if (c.verbs == 10) std::printf(", target < %.0f ms: %s", kDetailsTargetMs, Verdict(median < kDetailsTargetMs));
        std::printf("\n");
        std::fflush(stdout);
    }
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

std::vector<int> SizesFrom(int argc, char** argv) {
    std::vector<int> sizes;
    for (int index = 1; index < argc; ++index) {
        const int size = std::atoi(argv[index]);
        if (size > 0) sizes.push_back(size);
    }
    if (sizes.empty()) sizes = {1000, 10000, 30000};
    return sizes;
}

int Run(const std::vector<int>& sizes) {
    std::printf("Brisvane benchmark: ANSI code page %u\n", GetACP());
    BenchClassRoot root;
    // The shell builds its system image lists on first use; keep that out of every figure.
    root.AddNumberedExtensions(0, 1);
    bench::BareScanLoop();

    MeasureDetails(root);
    bench::MeasureExplain();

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

    bool ratiosMet = true;
    std::printf("target ratio <= %.1f at every N:", kRatioTarget);
    for (const ScanFigures& f : all) {
        std::printf(" N=%d %.3f", f.extensions, f.Ratio());
        ratiosMet = ratiosMet && f.Ratio() <= kRatioTarget;
    }
    std::printf(" -> %s\n", Verdict(ratiosMet));
    if (all.size() >= 2) {
        const ScanFigures& smallest = all.front();
        const ScanFigures& largest = all.back();
        const double growth = largest.UsPerExtension() / smallest.UsPerExtension();
        std::printf("target us/ext at N=%d within %.1fx of N=%d: %.1f vs %.1f us, %.3fx -> %s\n", largest.extensions,
                    kGrowthTarget, smallest.extensions, largest.UsPerExtension(), smallest.UsPerExtension(), growth,
                    Verdict(growth <= kGrowthTarget));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!ui::MainWindow::RegisterWindowClass(GetModuleHandleW(nullptr))) {
        std::fprintf(stderr, "cannot register the window classes\n");
        return 1;
    }
    try {
        return Run(SizesFrom(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark stopped: %s\n", error.what());
        return 1;
    }
}
