#include "table_figures.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "cli/cli.h"
#include "explain_figure.h"
#include "export_fixture.h"
#include "memory_figure.h"
#include "support/window_fixture.h"
#include "verdict.h"
#include "window/explain_window.h"

namespace bench {
namespace {

// What each figure must reach, and what it aims at (0: no aim).
struct Target {
    double target;
    double aim;
};
constexpr Target kCommandLine{1.5, 1.2};
constexpr Target kExplainWindow{4.0, 2.0};
constexpr Target kDetailsClick{2.0, 1.5};
constexpr Target kScanWithColumns{1.0, 0.85};
constexpr Target kMemoryKiB{2.0, 1.5};
constexpr Target kCostPerExtension{1.1, 0.0};
constexpr int kSchemes = 200;  // what a machine with a few browsers and mail programs holds

void DebugLine(const std::string& text) { OutputDebugStringA(text.c_str()); }

// The requests between this mark and the next on the same thread belong to
// the part; "end" ends it. scripts/figure_requests.awk averages over the
// times a part is marked.
void Mark(const std::string& part) { DebugLine("brisvane-bench-mark " + part); }

// Declares a figure for the request count: its operation's parts and its
// bare loop's (comma-separated, summed), each divided by the count it covers.
void DeclareFigure(const std::string& id, const Target& target, const std::string& operationParts,
                   const std::string& bareParts, int operationCount = 1, int bareCount = 1) {
    char line[512];
    std::snprintf(line, sizeof line, "brisvane-bench-figure %s %.2f %.2f %s %s %d %d", id.c_str(), target.target,
                  target.aim, operationParts.c_str(), bareParts.c_str(), operationCount, bareCount);
    DebugLine(line);
}

template <typename Action>
double Marked(const std::string& part, Action&& action) {
    Mark(part);
    const double ms = TimeMs(action);
    Mark("end");
    return ms;
}

// The time figures, kept for the table at the end.
struct TimeFigure {
    std::string id;
    double value = 0;
    Target target{};
    const char* unit = "x";
};

class Table {
public:
    void Add(const std::string& id, double value, const Target& target, const char* unit = "x") {
        figures_.push_back({id, value, target, unit});
        std::printf("  %s: %.3f%s, target <= %.2f%s: %s", id.c_str(), value, unit, target.target, unit,
                    Verdict(value <= target.target));
        if (target.aim > 0) std::printf(", aim %.2f%s: %s", target.aim, unit, AimWord(value <= target.aim));
        std::printf("\n");
        std::fflush(stdout);
    }
    // One line per figure, for scripts/bench to join with the request ratios.
    void Print() const {
        for (const TimeFigure& f : figures_)
            std::printf("figure-time %s %.3f %.2f %.2f %s %s\n", f.id.c_str(), f.value, f.target.target, f.target.aim,
                        f.unit, Verdict(f.value <= f.target.target));
        std::fflush(stdout);
    }

private:
    std::vector<TimeFigure> figures_;
};

// Counts what the command writes and keeps nothing, as a pipe to another program would take it.
class CountingOutput : public cli::Output {
public:
    void Write(std::wstring_view text) override { characters_ += text.size(); }
    void WriteUtf8(std::string_view bytes) override { characters_ += bytes.size(); }
    std::size_t characters() const { return characters_; }

private:
    std::size_t characters_ = 0;
};

std::size_t RunCommand(const wchar_t* command, const resolve::RegistryRoots& roots) {
    CountingOutput out, err;
    const int code = cli::RunCli({command}, roots, out, err);
    if (code != cli::kExitOk) std::printf("  brisvane-cli %ls exited %d\n", command, code);
    return out.characters();
}

void MeasureCommandLine(SyntheticRoots& fixture, const std::vector<int>& sizes, Table& table) {
    fixture.RemapClassRoot();
    fixture.AddSchemes(kSchemes);
    const resolve::RegistryRoots roots = fixture.roots();
    const HKEY machine = fixture.machine();
    int built = 0;
    for (const int size : sizes) {
        const double buildMs = TimeMs([&] { fixture.AddTypes(built, size); });
        built = std::max(built, size);
        const std::string n = std::to_string(size);
        DeclareFigure("list-" + n, kCommandLine, "list-" + n, "extensions-bare-" + n);
        DeclareFigure("export-" + n, kCommandLine, "export-" + n, "extensions-bare-" + n + ",schemes-bare-" + n);
        // Bare, list, export, bare again: the quicker bare loop of the two counts, so a warm cache favours neither.
        std::size_t checksum = 0;
        double bareMs = 1e300, schemesMs = 1e300;
        const auto bare = [&] {
            bareMs = std::min(bareMs, Marked("extensions-bare-" + n, [&] { checksum += BareExportLoop(machine); }));
            schemesMs = std::min(schemesMs, Marked("schemes-bare-" + n, [&] { checksum += BareSchemeLoop(machine); }));
        };
        bare();
        std::size_t listed = 0, exported = 0;
        const double listMs = Marked("list-" + n, [&] { listed = RunCommand(L"list", roots); });
        const double exportMs = Marked("export-" + n, [&] { exported = RunCommand(L"export", roots); });
        bare();
        if (checksum == 0 || listed == 0 || exported == 0) std::printf("  (a loop or a command read nothing)\n");
        std::printf(
            "command line N=%d (%d verbs each, %d schemes; fixture added in %.0f ms): list %.0f ms, export %.0f ms, "
            "bare loop of the extensions %.0f ms, of the schemes %.0f ms\n",
            size, kExportVerbsPerType, kSchemes, buildMs, listMs, exportMs, bareMs, schemesMs);
        table.Add("list-" + n, listMs / bareMs, kCommandLine);
        table.Add("export-" + n, exportMs / (bareMs + schemesMs), kCommandLine);
    }
}

// Handles messages until the window's columns of what opens each type are
// filled, at most 15 s: the fill is no figure of the table, and the next
// round's scan should not run beside it.
double WaitForColumns(WindowFixture& window) {
    return TimeMs([&] {
        const double start = NowMs();
        while (!window.window().OpenersFilled() && NowMs() - start < 15000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            window.PumpAsProgram();
        }
    });
}

// The scan in the window with the columns of what opens each type on, from
// the menu command to the end texts; they fill after it on their worker.
void MeasureScanWithColumns(SyntheticRoots& fixture, int size, Table& table) {
    fixture.RemapClassRoot();
    fixture.AddTypes(0, size);
    const std::string id = "scan-with-columns-" + std::to_string(size);
    DeclareFigure(id, kScanWithColumns, id, id + "-bare", size, size);
    double bareMs = Marked(id + "-bare", [] { BareScanLoop(); });
    double scanMs = 1e300, fillMs = 0;
    int rows = 0;
    bool filled = true;
    for (int round = 0; round < 2; ++round) {
        WindowFixture window;
        window.window().SetRegistryRoots(fixture.roots());
        scanMs = std::min(scanMs, Marked(id, [&] { window.ChooseScan(); }));
        rows = WindowFixture::RowCount(window.FileList());
        fillMs = std::max(fillMs, WaitForColumns(window));
        filled = filled && window.window().OpenersFilled();
        bareMs = std::min(bareMs, Marked(id + "-bare", [] { BareScanLoop(); }));
    }
    std::printf(
        "scan N=%d with the columns of what opens each type (quicker of two): %.0f ms, %d rows, the columns %s "
        "%.0f ms after it; two-query bare loop %.0f ms (quickest of three)\n",
        size, scanMs, rows, filled ? "filled" : "not yet filled", fillMs, bareMs);
    table.Add(id, scanMs / bareMs, kScanWithColumns);
}

int FindRow(HWND list, const std::wstring& text) {
    const int count = WindowFixture::RowCount(list);
    for (int row = 0; row < count; ++row)
        if (WindowFixture::Cell(list, row, 0) == text) return row;
    return -1;
}

LPARAM RowPoint(HWND list, int row) {
    ListView_EnsureVisible(list, row, FALSE);
    WindowFixture::Pump();
    const RECT rect = WindowFixture::RowRect(list, row);
    return MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
}

// Posts the mouse messages and handles them and the paints they cause;
// returns the time from the first to the last painted.
double PostedMouse(HWND list, LPARAM at, std::initializer_list<UINT> messages, const std::string& part) {
    return Marked(part, [&] {
        for (UINT message : messages) PostMessageW(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
        WindowFixture::Pump();
    });
}

// A click on a row shows its details; a double-click on the row already
// shown opens its 解析 window. Both timed to painted, next to the bare reads.
void MeasureWindowFigures(int rounds, Table& table) {
    ExplainHives hives;
    HKEY classes = nullptr;
    RegOpenKeyExW(hives.machine(), L"Software\\Classes", 0, KEY_ALL_ACCESS, &classes);
    // A second row to click between, so that every click shows another extension.
    HKEY other = nullptr;
    RegCreateKeyExW(classes, L".bvother", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr);
    RegCloseKey(other);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, classes);
    {
        WindowFixture window;
        window.window().SetRegistryRoots(hives.Roots());
        window.ChooseScan();
        const HWND list = window.FileList();
        const int row = FindRow(list, std::wstring(kExplainExtension + 1));
        const int otherRow = FindRow(list, L"bvother");
        if (row < 0 || otherRow < 0) {
            std::printf("  the window figures: not measured, the scan shows no row for %ls\n", kExplainExtension);
        } else {
            DeclareFigure("details-click", kDetailsClick, "details-click", "details-bare");
            DeclareFigure("explain-window", kExplainWindow, "explain-window", "explain-bare");
            const std::string extension(kExplainExtension, kExplainExtension + wcslen(kExplainExtension));
            std::vector<double> click, clickBare, open, openBare;
            bool opened = true;
            for (int round = 0; round < rounds; ++round) {
                window.ClickRow(otherRow);
                const LPARAM at = RowPoint(list, row);
                click.push_back(PostedMouse(list, at, {WM_LBUTTONDOWN, WM_LBUTTONUP}, "details-click"));
                clickBare.push_back(Marked("details-bare", [&] { BareDetailsRead(extension); }));
                // The row is shown already: the double-click's first press changes nothing there.
                open.push_back(PostedMouse(list, at, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
                                           "explain-window"));
                const ui::ExplainWindow* explain = window.window().explainWindows().Find(kExplainExtension);
                opened = opened && explain && IsWindowVisible(explain->hwnd());
                if (explain) SendMessageW(explain->hwnd(), WM_CLOSE, 0, 0);
                WindowFixture::Pump();
                openBare.push_back(Marked("explain-bare", [&] { BareExplainRead(hives); }));
            }
            const bool shown = window.Text(control_id::kExtensionText) == kExplainExtension &&
                               WindowFixture::RowCount(window.VerbList()) == kExplainVerbs;
            std::printf(
                "details click to painted (%d verbs): %.3f ms median of %d, bare read %.3f ms%s\n"
                "解析 window, double-click to painted: %.3f ms median of %d, the engine's bare reads %.3f ms%s\n",
                kExplainVerbs, Median(click), rounds, Median(clickBare), shown ? "" : " (the pane did NOT show it)",
                Median(open), rounds, Median(openBare), opened ? "" : " (the window did NOT open every time)");
            table.Add("details-click", Median(click) / Median(clickBare), kDetailsClick);
            table.Add("explain-window", Median(open) / Median(openBare), kExplainWindow);
        }
    }
    RegCloseKey(classes);
}

// A scan in a fresh window, from the menu command to the end texts.
double ScanMs(const std::string& part) {
    WindowFixture window;
    return Marked(part, [&] { window.ChooseScan(); });
}

void MeasureGrowthAndMemory(BenchClassRoot& root, const TableOptions& options, Table& table) {
    const int small = options.smallSize, large = options.largeSize;
    root.Empty();
    root.AddNumberedExtensions(0, small);
    DeclareFigure("cost-per-extension", kCostPerExtension, "scan-" + std::to_string(large),
                  "scan-" + std::to_string(small), large, small);
    std::vector<double> smallScans;
    for (int round = 0; round < 3; ++round) smallScans.push_back(ScanMs("scan-" + std::to_string(small)));
    const double smallBareMs = TimeMs([] { BareScanLoop(); });
    if (options.memory) {
        for (const MemoryPerExtension& figure : MeasureMemory(root, {large}, options.memoryDpis, kMemoryKiB.target))
            table.Add("memory-" + std::to_string(figure.extensions) + "-" + std::to_string(figure.dpi) + "dpi",
                      figure.kib, kMemoryKiB, "KiB");
    } else {
        root.AddNumberedExtensions(small, large);
    }
    const double largeMs = ScanMs("scan-" + std::to_string(large));
    const double smallMs = Median(smallScans);
    std::printf(
        "scan per extension: %.1f us at N=%d, %.1f us at N=%d (median of three); the bare loop %.1f us at N=%d\n",
        largeMs * 1000.0 / large, large, smallMs * 1000.0 / small, small, smallBareMs * 1000.0 / small, small);
    table.Add("cost-per-extension", (largeMs / large) / (smallMs / small), kCostPerExtension);
}

}  // namespace

void MeasureTable(BenchClassRoot& root, const TableOptions& options) {
    std::printf("the table's figures:\n");
    std::fflush(stdout);
    // What two empty marks cost, for the request counts to take off.
    Mark("marks");
    Mark("end");
    Table table;
    MeasureWindowFigures(options.rounds, table);
    {
        SyntheticRoots scanFixture;
        MeasureScanWithColumns(scanFixture, options.scanSize, table);
    }
    {
        SyntheticRoots commandFixture;
        MeasureCommandLine(commandFixture, options.commandLineSizes, table);
    }
    // Last: a root of 100,000 extensions.
    root.RemapClassRoot();
    MeasureGrowthAndMemory(root, options, table);
    table.Print();
}

}  // namespace bench
