// The scan of the real brisvane.exe seen from another process, as a user
// and the system see it: thousands of extensions added to the class root of
// the prefix, the program started, 开始扫描 chosen with real clicks, the time
// to the end texts, looks at the list while it scans, and the program's peak
// working set above its empty window. The bare loop of the same root runs in
// a process of its own for the ratio. A measuring tool: it prints figures
// with PASS or MISS and never fails on a miss. It shares no code with the
// program; scripts/bench runs it in a new prefix of its own.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "bare_reads.h"
#include "bench_class_root.h"
#include "bench_clock.h"
#include "child_process.h"
#include "e2e/remote_controls.h"
#include "e2e/remote_process.h"
#include "e2e/window_parts.h"
#include "outside_scan_watch.h"
#include "verdict.h"

namespace {

using bench::kKiB;
using bench::kMiB;

constexpr double kRatioTarget = 1.5;
constexpr double kTargetKiBPerExtension = 6.0;
constexpr auto kScanLimit = std::chrono::seconds(900);

struct Options {
    int extensions = 10000;
    int lookEveryMs = 100;
    bool bareLoop = false;  // set in the child that runs the bare loop
};

// The bare loop twice in this process: the first pays the shell's first use
// as the program's scan does, the second does not.
int RunBareLoop() {
    int extensions = 0;
    const double firstMs = bench::TimeMs([&] { extensions = bench::BareScanLoop(); });
    const double secondMs = bench::TimeMs([] { bench::BareScanLoop(); });
    const nlohmann::json figures = {{"extensions", extensions}, {"firstMs", firstMs}, {"secondMs", secondMs}};
    std::printf("%s\n", figures.dump().c_str());
    std::fflush(stdout);
    return 0;
}

struct BareFigures {
    int extensions = 0;
    double firstMs = 0, secondMs = 0;
    double BestMs() const { return std::min(firstMs, secondMs); }
};

std::optional<BareFigures> BareLoopInItsOwnProcess() {
    const auto run = bench::RunThisProgramAgain(L"--bare-loop");
    if (!run) return std::nullopt;
    const nlohmann::json figures = nlohmann::json::parse(run->output, nullptr, false);
    if (figures.is_discarded() || !figures.is_object()) return std::nullopt;
    BareFigures bare{figures.value("extensions", 0), figures.value("firstMs", 0.0), figures.value("secondMs", 0.0)};
    if (bare.extensions <= 0) return std::nullopt;
    return bare;
}

struct ProgramFigures {
    bench::OutsideScanWatch watch;
    bench::MemoryFigures empty, after;
    int rows = 0;
    std::wstring endText;
};

// Starts brisvane.exe, lets its empty window settle, scans from outside and
// closes it.
std::optional<ProgramFigures> ScanInTheProgram(const std::wstring& path, const Options& options) {
    outside::ProgramUnderTest program(path);
    if (!program.window()) return std::nullopt;
    Sleep(1000);
    ProgramFigures figures;
    figures.empty = bench::ProcessMemory(program.process());
    figures.watch = bench::WatchScanFromOutside(program, std::chrono::milliseconds(options.lookEveryMs), kScanLimit);
    figures.after = bench::ProcessMemory(program.process());
    const outside::WindowParts parts(program);
    figures.rows = parts.FileList().RowCount();
    figures.endText = parts.StatusPanel(2);
    return figures;
}

void PrintBare(const char* when, const std::optional<BareFigures>& bare) {
    if (!bare) {
        std::printf("outside bare loop %s: did not run\n", when);
        return;
    }
    std::printf("outside bare loop %s, in a process of its own: %d extensions, %.1f ms, again %.1f ms\n", when,
                bare->extensions, bare->firstMs, bare->secondMs);
}

void PrintScanTime(const bench::OutsideScanWatch& w, double bareMs, int extensions) {
    if (!w.ended) {
        std::printf("outside scan N=%d: the end texts did not show within %lld s -> MISS\n", extensions,
                    static_cast<long long>(kScanLimit.count()));
        return;
    }
    const double ratio = w.commandToEndMs / bareMs;
    std::printf(
        "outside scan N=%d: %.1f ms from the click on the command to the end texts, bare loop %.1f ms, ratio %.3f, "
        "target <= %.1f: %s\n",
        extensions, w.commandToEndMs, bareMs, ratio, kRatioTarget, bench::Verdict(ratio <= kRatioTarget));
}

void PrintLooks(const bench::OutsideScanWatch& w, int extensions, int lookEveryMs) {
    // A look that cannot tell an empty list from a full one proves nothing.
    const bool looksWork = w.emptyListSeenBlank && !w.fullListSeenBlank;
    std::printf(
        "outside list check of the looks themselves: the empty list before the scan seen blank: %s (right: yes), "
        "the full list after it: %s (right: no)%s\n",
        w.emptyListSeenBlank ? "yes" : "no", w.fullListSeenBlank ? "yes" : "no",
        looksWork ? "" : ", so the looks below do not count");
    std::printf(
        "outside list N=%d: %d looks, about one every %d ms: %zu blank while the list held rows, of %d with rows "
        "(%d before the first row, %d unanswered), target never blank: %s\n",
        extensions, w.looks, lookEveryMs, w.blank.size(), w.looksWithRows, w.looksBeforeFirstRow, w.unansweredLooks,
        bench::Verdict(looksWork && w.ended && w.blank.empty() && w.looksWithRows > 0));
    for (std::size_t index = 0; index < w.blank.size() && index < 5; ++index) {
        const bench::BlankLook& blank = w.blank[index];
        std::printf("  blank at %.0f ms with %d rows; a second look %.1f ms later: %s\n", blank.atMs, blank.rows,
                    blank.againAfterMs, blank.blankAgain ? "still blank" : "rows shown");
    }
}

void PrintMemory(const ProgramFigures& p, int extensions) {
    const double perExtension = (p.after.peakWorkingSetBytes - p.empty.workingSetBytes) / kKiB / extensions;
    std::printf(
        "outside memory N=%d: empty window %.1f MiB, peak %.1f MiB, after the scan %.1f MiB; %.2f KiB per extension "
        "above the empty window, target <= %.0f KiB: %s\n",
        extensions, p.empty.workingSetBytes / kMiB, p.after.peakWorkingSetBytes / kMiB, p.after.workingSetBytes / kMiB,
        perExtension, kTargetKiBPerExtension, bench::Verdict(p.watch.ended && perExtension <= kTargetKiBPerExtension));
}

void PrintEnd(const ProgramFigures& p, int extensions) {
    const std::wstring expectedEnd =
        L"扫描完毕！您的系统中共扫描到： " + std::to_wstring(extensions) + L" 个文件类型注册 ！";
    std::printf("outside end N=%d: rows %d, end texts %s\n", extensions, p.rows,
                p.rows == extensions && p.endText == expectedEnd ? "right" : "WRONG");
}

int Run(const Options& options) {
    const std::wstring path = outside::ProgramPath();
    if (path.empty()) {
        std::fprintf(stderr, "BRISVANE_EXE names no brisvane.exe\n");
        return 1;
    }
    std::printf("Brisvane from outside: ANSI code page %u, %d x %d screen\n", GetACP(), GetSystemMetrics(SM_CXSCREEN),
                GetSystemMetrics(SM_CYSCREEN));
    const double addMs =
        bench::TimeMs([&] { bench::AddNumberedExtensionKeys(HKEY_CLASSES_ROOT, 0, options.extensions); });
    std::printf("outside fixture: %d extensions added to the prefix's class root in %.0f ms\n", options.extensions,
                addMs);
    std::fflush(stdout);

    const auto bareBefore = BareLoopInItsOwnProcess();
    PrintBare("before", bareBefore);
    const auto program = ScanInTheProgram(path, options);
    const auto bareAfter = BareLoopInItsOwnProcess();
    PrintBare("after", bareAfter);
    if (!program) {
        std::printf("outside: brisvane.exe showed no window -> MISS\n");
        return 0;
    }
    if (!bareBefore && !bareAfter) {
        std::printf("outside: no bare loop ran, so there is no ratio -> MISS\n");
        return 0;
    }
    double bareMs = 1e300;
    int extensions = 0;
    for (const auto& bare : {bareBefore, bareAfter}) {
        if (!bare) continue;
        bareMs = std::min(bareMs, bare->BestMs());
        extensions = bare->extensions;
    }
    PrintScanTime(program->watch, bareMs, extensions);
    PrintLooks(program->watch, extensions, options.lookEveryMs);
    PrintMemory(*program, extensions);
    PrintEnd(*program, extensions);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"brisvane.exe's scan measured from another process"};
    Options options;
    app.add_option("--extensions", options.extensions, "extensions to add to the class root")
        ->check(CLI::PositiveNumber);
    app.add_option("--look-every", options.lookEveryMs, "milliseconds between looks at the list")
        ->check(CLI::Range(100, 500));
    // What the benchmark passes to the child it starts for the bare loop.
    app.add_flag("--bare-loop", options.bareLoop)->group("");
    CLI11_PARSE(app, argc, argv);
    try {
        return options.bareLoop ? RunBareLoop() : Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "outside benchmark stopped: %s\n", error.what());
        return 1;
    }
}
