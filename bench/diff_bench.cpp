// Reading exports and diffing them: the diff of many changed verbs in one
// extension against as many spread over extensions (it must not grow faster
// within one extension), and the peak memory of reading an export against
// the file's size, in a process of its own. Prints the figures with PASS or
// MISS; a measuring tool, never a test.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.h"
#include "child_process.h"
#include "export/export_diff.h"
#include "export/export_json.h"
#include "export/files.h"
#include "verdict.h"

namespace {

// One extension's diff over the spread one's: an index by key costs a
// logarithm more in one extension; a search of every verb for every verb
// cost 9 times at 30,000.
constexpr double kOneExtensionTarget = 3.0;
constexpr double kMemoryTarget = 3.0;  // the reading's peak over the file's size

// `extensions` records with `verbs` verbs each; in the second document every
// verb's command is changed.
std::pair<exports::ExportDocument, exports::ExportDocument> ChangedVerbs(int extensions, int verbs) {
    exports::ExportDocument before, after;
    for (int number = 0; number < extensions; ++number) {
        exports::ExportRecord record;
        record.extension = L".bx" + std::to_wstring(number);
        for (int verb = 0; verb < verbs; ++verb) {
            const std::wstring name = L"verb" + std::to_wstring(verb);
            record.verbs.push_back({name, name, L"\"C:\\Tools\\run.exe\" \"%1\"", L"progid"});
        }
        before.records.push_back(record);
        for (exports::ExportVerb& verb : record.verbs) verb.command += L" /new";
        after.records.push_back(std::move(record));
    }
    return {std::move(before), std::move(after)};
}

double DiffMs(int extensions, int verbs, std::size_t& changes) {
    const auto [before, after] = ChangedVerbs(extensions, verbs);
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const double ms = bench::TimeMs([&] { changes = exports::DiffExports(before, after).changes.size(); });
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

// A synthetic export as large as a machine's with many registrations: each
// record with four verbs and a problem.
exports::ExportDocument LargeExport(int extensions) {
    exports::ExportDocument document;
    document.header = {L"BENCH-PC", L"bench", L"2025-03-01T08:30:00Z"};
    for (int number = 0; number < extensions; ++number) {
        const std::wstring name = std::to_wstring(number);
        exports::ExportRecord record;
        record.extension = L".bx" + name;
        record.typeName = L"基准文件 " + name;
        record.className = L"bxfile." + name;
        record.contentType = L"application/x-bx";
        record.defaultIcon = L"C:\\windows\\system32\\notepad.exe,0";
        record.defaultVerb = L"open";
        for (const wchar_t* verb : {L"open", L"edit", L"print", L"printto"})
            record.verbs.push_back(
                {verb, std::wstring(L"动作 ") + verb, L"\"C:\\Program Files\\Bx\\bx.exe\" \"%1\"", L"progid"});
        record.effective = {record.className, L"extension-key", record.verbs[0].command,
                            L"C:\\Program Files\\Bx\\bx.exe", L"Bx"};
        record.problems.push_back(
            {L"icon-file-missing", L"warning", L"C:\\Program Files\\Bx\\bx.ico",
             L"DefaultIcon 指定的文件 “C:\\Program Files\\Bx\\bx.ico” 不存在（HKEY_LOCAL_MACHINE\\"
             L"Software\\Classes\\bxfile." +
                 name + L"\\DefaultIcon）。"});
        document.records.push_back(std::move(record));
    }
    return document;
}

// In the child: reads the file as brisvane-cli diff does and prints its
// peak working set before and after, the time and the records read.
int ReadInThisProcess(const wchar_t* path) {
    const bench::MemoryFigures before = bench::ProcessMemory();
    exports::FileReader file;
    std::wstring reason;
    if (!file.Open(path, reason)) return 1;
    exports::InputError error;
    std::size_t records = 0;
    const double ms = bench::TimeMs([&] {
        const auto document = exports::ReadJsonExport(file, error);
        records = document ? document->records.size() : 0;
    });
    const bench::MemoryFigures after = bench::ProcessMemory();
    std::printf("%.0f %.0f %.1f %zu\n", before.peakWorkingSetBytes, after.peakWorkingSetBytes, ms, records);
    return records > 0 ? 0 : 1;
}

void DiffFigures(int verbs) {
    constexpr int kVerbsPerSpreadExtension = 10;
    std::size_t oneChanges = 0, spreadChanges = 0;
    const double one = DiffMs(1, verbs, oneChanges);
    const double spread = DiffMs(verbs / kVerbsPerSpreadExtension, kVerbsPerSpreadExtension, spreadChanges);
    const double ratio = one / spread;
    std::printf(
        "diff of %d changed verbs: in one extension %.0f ms (%zu changes), over %d extensions %.0f ms (%zu "
        "changes); no server requests (pure computation); ratio %.2f (target <= %.1f) %s\n",
        verbs, one, oneChanges, verbs / kVerbsPerSpreadExtension, spread, spreadChanges, ratio, kOneExtensionTarget,
        bench::Verdict(ratio <= kOneExtensionTarget));
}

void MemoryFigure(int extensions) {
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path =
        std::wstring(folder) + L"brisvane-read-bench-" + std::to_wstring(GetCurrentProcessId()) + L".json";
    std::size_t size = 0;
    {
        const std::string json = exports::ToJson(LargeExport(extensions));
        size = json.size();
        std::wstring reason;
        if (!exports::WriteWholeFile(path, json, reason)) {
            std::printf("read: the export could not be written\n");
            return;
        }
    }
    const auto child = bench::RunThisProgramAgain(L"--read \"" + path + L"\"");
    DeleteFileW(path.c_str());
    double peakBefore = 0, peakAfter = 0, ms = 0;
    std::size_t records = 0;
    if (!child || child->exitCode != 0 ||
        std::sscanf(child->output.c_str(), "%lf %lf %lf %zu", &peakBefore, &peakAfter, &ms, &records) != 4) {
        std::printf("read: the reading process failed\n");
        return;
    }
    const double growth = peakAfter - peakBefore;
    const double ratio = growth / static_cast<double>(size);
    std::printf(
        "read of a %.1f MiB export (%zu records) in a process of its own: %.0f ms, %zu pieces of 1 MiB read "
        "(one ReadFile request each); peak working set %.1f MiB above the start, %.2f times the file "
        "(target <= %.1f) %s\n",
        static_cast<double>(size) / bench::kMiB, records, ms, size / (1u << 20) + 1, growth / bench::kMiB, ratio,
        kMemoryTarget, bench::Verdict(ratio <= kMemoryTarget));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--read") return ReadInThisProcess(argv[2]);
    const int extensions = argc > 1 ? _wtoi(argv[1]) : 100000;
    for (const int verbs : {30000, 80000}) DiffFigures(verbs);
    MemoryFigure(extensions);
    return 0;
}
