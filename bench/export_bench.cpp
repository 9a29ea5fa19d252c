// Times brisvane-cli's export of a synthetic registry against a bare loop
// that enumerates the same extensions and schemes and reads the same values,
// shows what the schemes add to it, and how the export's memory grows with
// the number of extensions. Prints the
// figures with PASS or MISS; a measuring tool, never a test.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.h"
#include "export_fixture.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "resolve/program_names.h"
#include "resolve/protocol.h"
#include "verdict.h"

namespace {

constexpr double kRatioTarget = 3.0;
constexpr double kGrowthTarget = 1.25;  // bytes per extension at the larger size over the smaller
// About what a machine with a few browsers, mail and meeting programs holds.
constexpr int kSchemes = 200;
// What the schemes may add to the export, against what the bare loop spends on them.
constexpr double kSchemeRatioTarget = 3.0;

// The process's working set: Wine reports no private bytes.
double PrivateMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

struct ExportFigures {
    int extensions = 0;
    double exportMs = 0, bareMs = 0;
    double schemesMs = 0, bareSchemesMs = 0;  // the schemes' part of each
    double memoryMiB = 0;                     // what the records and the JSON hold at the end of the export
    std::size_t jsonBytes = 0;
};

ExportFigures Measure(bench::SyntheticRoots& roots, int extensions) {
    ExportFigures figures;
    figures.extensions = extensions;
    std::size_t checksum = 0;
    const HKEY machine = roots.machine();
    figures.bareSchemesMs = bench::TimeMs([&] { checksum += bench::BareSchemeLoop(machine); });
    figures.bareMs = figures.bareSchemesMs + bench::TimeMs([&] { checksum += bench::BareExportLoop(machine); });
    // The schemes alone, as the export lists and explains them.
    figures.schemesMs = bench::TimeMs([&] {
        resolve::ProgramNames names;
        for (const std::wstring& scheme : resolve::ListProtocols(roots.roots()))
            checksum += resolve::ExplainProtocol(scheme, roots.roots(), names).command.size();
    });
    const double before = PrivateMiB();
    figures.exportMs = bench::TimeMs([&] {
        const exports::ExportDocument document = exports::CollectExport(roots.roots());
        const std::string json = exports::ToJson(document);
        figures.jsonBytes = json.size();
        figures.memoryMiB = PrivateMiB() - before;
    });
    // A second bare loop after the export, so that a warm cache favours neither.
    const double bareSchemesAgain = bench::TimeMs([&] { checksum += bench::BareSchemeLoop(machine); });
    figures.bareMs =
        std::min(figures.bareMs, bareSchemesAgain + bench::TimeMs([&] { checksum += bench::BareExportLoop(machine); }));
    figures.bareSchemesMs = std::min(figures.bareSchemesMs, bareSchemesAgain);
    if (checksum == 0) std::printf("(the bare loop read nothing)\n");
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int larger = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int smaller = larger / 2;
    bench::SyntheticRoots roots;
    std::printf("brisvane-cli export: %d and %d synthetic extensions, %d verbs each, and %d schemes\n", smaller, larger,
                bench::kExportVerbsPerType, kSchemes);
    roots.AddSchemes(kSchemes);
    roots.AddTypes(0, smaller);
    const ExportFigures half = Measure(roots, smaller);
    roots.AddTypes(smaller, larger);
    const ExportFigures full = Measure(roots, larger);

    for (const ExportFigures* figures : {&half, &full})
        std::printf(
            "  %6d extensions: export %8.0f ms, bare loop %8.0f ms, ratio %.2f; memory %.1f MiB (%.0f bytes "
            "per extension), JSON %.1f MiB\n",
            figures->extensions, figures->exportMs, figures->bareMs, figures->exportMs / figures->bareMs,
            figures->memoryMiB, figures->memoryMiB * 1024 * 1024 / figures->extensions,
            static_cast<double>(figures->jsonBytes) / (1024.0 * 1024.0));
    for (const ExportFigures* figures : {&half, &full})
        std::printf(
            "  %6d extensions: the %d schemes %6.0f ms (%.1f%% of the export), their bare loop %6.0f ms, ratio %.2f\n",
            figures->extensions, kSchemes, figures->schemesMs, 100.0 * figures->schemesMs / figures->exportMs,
            figures->bareSchemesMs, figures->schemesMs / figures->bareSchemesMs);
    const double schemeRatio = full.schemesMs / full.bareSchemesMs;
    std::printf("schemes at %d extensions vs their bare loop: %.2fx (target <= %.1fx) %s\n", larger, schemeRatio,
                kSchemeRatioTarget, bench::Verdict(schemeRatio <= kSchemeRatioTarget));
    const double ratio = full.exportMs / full.bareMs;
    std::printf("export of %d extensions vs the bare loop: %.2fx (target <= %.1fx) %s\n", larger, ratio, kRatioTarget,
                bench::Verdict(ratio <= kRatioTarget));
    const double growth = (full.memoryMiB / full.extensions) / (half.memoryMiB / half.extensions);
    std::printf("memory per extension at %d over %d: %.2f (linear: target <= %.2f) %s\n", larger, smaller, growth,
                kGrowthTarget, bench::Verdict(growth <= kGrowthTarget));
    return 0;
}
