#include "memory_figure.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_class_root.h"
#include "bench_clock.h"
#include "child_process.h"
#include "log_pixels.h"
#include "verdict.h"
#include "win32/unique_handle.h"
#include "window/texts.h"
#include "support/window_fixture.h"

namespace bench {
namespace {

int ScreenDpi() {
    const win32::WindowDc screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// Lets the new window finish what it does once shown (first paints, timers)
// before its working set counts as the empty window's.
void Settle() {
    for (int round = 0; round < 5; ++round) {
        WindowFixture::Pump();
        Sleep(50);
    }
}

struct ChildFigures {
    int extensions = 0, requestedDpi = 0, screenDpi = 0, windowDpi = 0;
    int windowWidth = 0, windowHeight = 0, rows = 0;
    bool endTextsRight = false;
    double emptyBytes = 0, peakBytes = 0, afterBytes = 0, scanMs = 0;

    double KiBPerExtension() const { return (peakBytes - emptyBytes) / kKiB / extensions; }
};

std::optional<ChildFigures> ParseChild(const std::string& output) {
    const nlohmann::json figures = nlohmann::json::parse(output, nullptr, false);
    if (figures.is_discarded() || !figures.is_object()) return std::nullopt;
    ChildFigures child;
    child.extensions = figures.value("extensions", 0);
    child.screenDpi = figures.value("screenDpi", 0);
    child.windowDpi = figures.value("windowDpi", 0);
    child.windowWidth = figures.value("windowWidth", 0);
    child.windowHeight = figures.value("windowHeight", 0);
    child.rows = figures.value("rows", 0);
    child.endTextsRight = figures.value("endTextsRight", false);
    child.emptyBytes = figures.value("emptyWorkingSet", 0.0);
    child.peakBytes = figures.value("peakWorkingSet", 0.0);
    child.afterBytes = figures.value("workingSetAfter", 0.0);
    child.scanMs = figures.value("scanMs", 0.0);
    if (child.extensions <= 0) return std::nullopt;
    return child;
}

std::optional<ChildFigures> MeasureInChild(int extensions, int dpi) {
    const LogPixelsForNewProcesses logPixels(static_cast<DWORD>(dpi));
    if (!logPixels.applied()) {
        std::printf("memory N=%d at %d dpi: not measured, LogPixels could not be set\n", extensions, dpi);
        return std::nullopt;
    }
    const auto run = RunThisProgramAgain(L"--memory-child " + std::to_wstring(extensions) + L" --root-owner " +
                                         std::to_wstring(GetCurrentProcessId()));
    std::optional<ChildFigures> figures = run ? ParseChild(run->output) : std::nullopt;
    if (!figures) {
        std::printf("memory N=%d at %d dpi: not measured, the child process %s (exit code %lu)\n", extensions, dpi,
                    run ? "printed no figures" : "did not start", run ? run->exitCode : 0ul);
        return std::nullopt;
    }
    figures->requestedDpi = dpi;
    return figures;
}

void PrintChild(const ChildFigures& f, double targetKiB) {
    std::printf(
        "memory N=%d at %d dpi (the child's screen %d dpi, window %d dpi, %dx%d): empty window %.1f MiB, peak %.1f "
        "MiB, "
        "after the scan %.1f MiB; %.2f KiB per extension above the empty window, target <= %.0f KiB: %s; scan %.0f ms, "
        "rows %d, end texts %s\n",
        f.extensions, f.requestedDpi, f.screenDpi, f.windowDpi, f.windowWidth, f.windowHeight, f.emptyBytes / kMiB,
        f.peakBytes / kMiB, f.afterBytes / kMiB, f.KiBPerExtension(), targetKiB,
        Verdict(f.KiBPerExtension() <= targetKiB), f.scanMs, f.rows, f.endTextsRight ? "right" : "WRONG");
    std::fflush(stdout);
}

}  // namespace

std::vector<MemoryPerExtension> MeasureMemory(BenchClassRoot& root, std::vector<int> sizes,
                                              const std::vector<int>& dpis, double targetKiB) {
    std::sort(sizes.begin(), sizes.end());
    root.Empty();
    int built = 0;
    std::vector<ChildFigures> measured;
    bool everyFigure = true;
    for (const int size : sizes) {
        root.AddNumberedExtensions(built, size);
        built = size;
        for (const int dpi : dpis) {
            const auto figures = MeasureInChild(size, dpi);
            if (!figures) {
                everyFigure = false;
                continue;
            }
            PrintChild(*figures, targetKiB);
            if (figures->screenDpi != dpi) {
                std::printf("memory N=%d at %d dpi: the child ran at %d dpi, so this figure does not count\n", size,
                            dpi, figures->screenDpi);
                everyFigure = false;
                continue;
            }
            measured.push_back(*figures);
        }
    }
    bool met = everyFigure && !measured.empty();
    std::printf("target peak memory <= %.1f KiB per extension above the empty window:", targetKiB);
    std::vector<MemoryPerExtension> result;
    for (const ChildFigures& f : measured) {
        std::printf(" N=%d %d dpi %.2f", f.extensions, f.requestedDpi, f.KiBPerExtension());
        met = met && f.KiBPerExtension() <= targetKiB;
        result.push_back({f.extensions, f.requestedDpi, f.KiBPerExtension()});
    }
    std::printf("%s -> %s\n", everyFigure ? "" : " (some figures missing)", Verdict(met));
    std::fflush(stdout);
    return result;
}

int RunMemoryChild(int extensions, DWORD rootOwner) {
    BenchClassRoot root(rootOwner);
    WindowFixture window;
    Settle();
    const MemoryFigures empty = ProcessMemory();
    const double scanMs = TimeMs([&window] { window.ChooseScan(); });
    WindowFixture::Pump();
    const MemoryFigures after = ProcessMemory();

    RECT place{};
    GetWindowRect(window.hwnd(), &place);
    const nlohmann::json figures = {
        {"extensions", extensions},
        {"screenDpi", ScreenDpi()},
        {"windowDpi", static_cast<int>(GetDpiForWindow(window.hwnd()))},
        {"windowWidth", place.right - place.left},
        {"windowHeight", place.bottom - place.top},
        {"rows", WindowFixture::RowCount(window.FileList())},
        {"endTextsRight", window.StatusPanel(2) == ui::text::FinishedText(extensions)},
        {"emptyWorkingSet", empty.workingSetBytes},
        {"peakWorkingSet", after.peakWorkingSetBytes},
        {"workingSetAfter", after.workingSetBytes},
        {"scanMs", scanMs},
    };
    std::printf("%s\n", figures.dump().c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace bench
