// Times the scan, the details and the sorting in the real window against a
// synthetic class root, next to the bare platform calls each one must make,
// measures the peak memory per extension in processes of its own, and prints
// the figures with PASS or MISS per target. It never fails on a miss: it is
// a measuring tool, not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "details_figure.h"
#include "explain_figure.h"
#include "memory_figure.h"
#include "scan_figures.h"
#include "table_figures.h"
#include "win32/unique_handle.h"
#include "opener_fill_figure.h"
#include "window/main_window.h"

namespace {

struct Options {
    std::vector<int> sizes{1000, 10000, 30000};
    std::vector<std::string> parts{"details", "scan", "memory"};
    std::vector<int> memorySizes{10000, 30000};
    std::vector<int> dpis{96, 192};
    int memoryChild = 0;  // set in a child started for one memory figure
    DWORD rootOwner = 0;
    int columnsSize = 10000;
    bench::TableOptions table;
    bool counting = false;  // the table's run under WINEDEBUG=+server: no memory, fewer rounds

    bool Runs(const char* part) const { return std::find(parts.begin(), parts.end(), part) != parts.end(); }
};

void AddOptions(CLI::App& app, Options& options) {
    app.add_option("sizes", options.sizes, "extension counts for the scan part")->check(CLI::PositiveNumber);
    app.add_option("--parts", options.parts, "what to measure: details, scan, memory, columns, table")
        ->delimiter(',')
        ->check(CLI::IsMember({"details", "scan", "memory", "columns", "table"}));
    app.add_option("--table-command-sizes", options.table.commandLineSizes,
                   "extension counts for the table's list and export")
        ->delimiter(',')
        ->check(CLI::PositiveNumber);
    app.add_option("--table-scan-size", options.table.scanSize, "extension count for the table's scan with columns")
        ->check(CLI::PositiveNumber);
    app.add_option("--table-large-size", options.table.largeSize,
                   "extension count for the table's memory and cost per extension")
        ->check(CLI::Range(1001, 100000));
    app.add_flag("--counting", options.counting, "the table's run whose requests are counted: no memory, 5 rounds");
    app.add_option("--columns-size", options.columnsSize, "extension count for the columns part")
        ->check(CLI::PositiveNumber);
    app.add_option("--memory-sizes", options.memorySizes, "extension counts for the memory part")
        ->delimiter(',')
        ->check(CLI::PositiveNumber);
    app.add_option("--dpis", options.dpis, "dots per inch for the memory part")
        ->delimiter(',')
        ->check(CLI::Range(48, 480));
    // What a parent passes to the child it starts for one memory figure.
    app.add_option("--memory-child", options.memoryChild)->group("");
    app.add_option("--root-owner", options.rootOwner)->group("");
}

int ScreenDpi() {
    const win32::WindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

int Run(const Options& options) {
    std::printf("Brisvane benchmark: ANSI code page %u, screen %d dpi\n", GetACP(), ScreenDpi());
    std::fflush(stdout);
    BenchClassRoot root;
    // The shell builds its system image lists on first use; keep that out of every figure.
    root.AddNumberedExtensions(0, 1);
    bench::BareScanLoop();

    if (options.Runs("details")) {
        bench::MeasureDetails(root);
        bench::MeasureExplain();
    }
    if (options.Runs("scan")) bench::MeasureScans(root, options.sizes);
    if (options.Runs("memory")) bench::MeasureMemory(root, options.memorySizes, options.dpis);
    // Late: it remaps the class root to one of its own.
    if (options.Runs("columns")) bench::MeasureOpenerFill(options.columnsSize);
    if (options.Runs("table")) {
        bench::TableOptions table = options.table;
        table.memoryDpis = options.dpis;
        if (options.counting) {
            table.memory = false;
            table.rounds = 5;
        }
        bench::MeasureTable(root, table);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Brisvane's benchmark: figures next to their targets"};
    Options options;
    AddOptions(app, options);
    CLI11_PARSE(app, argc, argv);

    if (!ui::MainWindow::RegisterWindowClass(GetModuleHandleW(nullptr))) {
        std::fprintf(stderr, "cannot register the window classes\n");
        return 1;
    }
    try {
        if (options.memoryChild > 0) return bench::RunMemoryChild(options.memoryChild, options.rootOwner);
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark stopped: %s\n", error.what());
        return 1;
    }
}
