// Times brisvane-cli's export of a synthetic registry against a bare loop
// that enumerates the same extensions and schemes and reads the same values,
// shows what the schemes add to it, and how the export's memory grows with
// the number of extensions. Prints the
// figures with PASS or MISS; a measuring tool, never a test.
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clock.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "resolve/program_names.h"
#include "resolve/protocol.h"

namespace {

constexpr double kRatioTarget = 3.0;
constexpr double kGrowthTarget = 1.25;  // bytes per extension at the larger size over the smaller
constexpr int kVerbsPerType = 2;
// About what a machine with a few browsers, mail and meeting programs holds.
constexpr int kSchemes = 200;
// What the schemes may add to the export, against what the bare loop spends on them.
constexpr double kSchemeRatioTarget = 3.0;

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }

HKEY Create(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void Set(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// HKCU\Software\Brisvane-bench\export-<pid>\{user,machine}\Software\Classes,
// with HKEY_CLASSES_ROOT remapped to the machine's classes.
class SyntheticRoots {
public:
    SyntheticRoots() : path_(L"Software\\Brisvane-bench\\export-" + std::to_wstring(GetCurrentProcessId())) {
        base_ = Create(HKEY_CURRENT_USER, path_);
        user_ = Create(base_, L"user");
        machine_ = Create(base_, L"machine");
        RegCloseKey(Create(user_, L"Software\\Classes"));
        classes_ = Create(machine_, L"Software\\Classes");
        RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_);
    }
    ~SyntheticRoots() {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        for (HKEY key : {classes_, user_, machine_, base_}) RegCloseKey(key);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    resolve::RegistryRoots roots() const { return {{user_, L"HKEY_CURRENT_USER"}, {machine_, L"HKEY_LOCAL_MACHINE"}}; }

    // Types number first to last - 1: .bx<n> -> bxfile.<n> with a type name,
    // an icon, a content type and two verbs with captions and commands.
    void AddTypes(int first, int last) {
        for (int number = first; number < last; ++number) {
            const std::wstring name = std::to_wstring(number);
            const std::wstring className = L"bxfile." + name;
            HKEY extension = Create(classes_, L".bx" + name);
            Set(extension, nullptr, className);
            Set(extension, L"Content Type", L"application/x-bx");
            RegCloseKey(extension);
            HKEY type = Create(classes_, className);
            Set(type, nullptr, L"基准文件 " + name);
            HKEY icon = Create(type, L"DefaultIcon");
            Set(icon, nullptr, L"C:\\windows\\system32\\notepad.exe,0");
            RegCloseKey(icon);
            for (int verb = 0; verb < kVerbsPerType; ++verb) {
                HKEY verbKey = Create(type, L"shell\\verb" + std::to_wstring(verb));
                Set(verbKey, nullptr, L"动作 " + std::to_wstring(verb));
                HKEY command = Create(verbKey, L"command");
                Set(command, nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
                RegCloseKey(command);
                RegCloseKey(verbKey);
            }
            RegCloseKey(type);
        }
    }

    // Schemes brvscheme0… with URL Protocol, a name and an open command.
    void AddSchemes(int count) {
        for (int number = 0; number < count; ++number) {
            HKEY scheme = Create(classes_, L"brvscheme" + std::to_wstring(number));
            Set(scheme, nullptr, L"URL:基准协议 " + std::to_wstring(number));
            Set(scheme, L"URL Protocol", L"");
            HKEY command = Create(scheme, L"shell\\open\\command");
            Set(command, nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
            RegCloseKey(command);
            RegCloseKey(scheme);
        }
    }

private:
    std::wstring path_;
    HKEY base_ = nullptr, user_ = nullptr, machine_ = nullptr, classes_ = nullptr;
};

std::wstring ReadText(HKEY key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return {};
    return std::wstring(buffer, size / sizeof(wchar_t));
}

// What any export must do at least: enumerate the extensions, read each
// one's values, its class's type name, icon and verbs with their commands,
// and ask the shell for the type name. Returns a checksum so nothing is
// optimised away.
std::size_t BareLoop(HKEY machine) {
    HKEY classes = nullptr;
    RegOpenKeyExW(machine, L"Software\\Classes", 0, KEY_READ, &classes);
    std::size_t total = 0;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = ARRAYSIZE(name);
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (name[0] != L'.') continue;
        HKEY extension = nullptr;
        if (RegOpenKeyExW(classes, name, 0, KEY_READ, &extension) != ERROR_SUCCESS) continue;
        const std::wstring className = ReadText(extension, nullptr);
        total += ReadText(extension, L"Content Type").size() + ReadText(extension, L"PerceivedType").size();
        RegCloseKey(extension);
        HKEY type = nullptr;
        if (RegOpenKeyExW(classes, className.c_str(), 0, KEY_READ, &type) == ERROR_SUCCESS) {
            total += ReadText(type, nullptr).size();
            HKEY icon = nullptr;
            if (RegOpenKeyExW(type, L"DefaultIcon", 0, KEY_READ, &icon) == ERROR_SUCCESS) {
                total += ReadText(icon, nullptr).size();
                RegCloseKey(icon);
            }
            HKEY shell = nullptr;
            if (RegOpenKeyExW(type, L"shell", 0, KEY_READ, &shell) == ERROR_SUCCESS) {
                wchar_t verb[260];
                for (DWORD verbIndex = 0;; ++verbIndex) {
                    DWORD verbLength = ARRAYSIZE(verb);
                    if (RegEnumKeyExW(shell, verbIndex, verb, &verbLength, nullptr, nullptr, nullptr, nullptr) !=
                        ERROR_SUCCESS)
                        break;
                    HKEY command = nullptr;
                    if (RegOpenKeyExW(shell, (std::wstring(verb) + L"\\command").c_str(), 0, KEY_READ, &command) ==
                        ERROR_SUCCESS) {
                        total += ReadText(command, nullptr).size();
                        RegCloseKey(command);
                    }
                }
                RegCloseKey(shell);
            }
            RegCloseKey(type);
        }
        SHFILEINFOW info{};
        SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME);
        total += wcslen(info.szTypeName);
    }
    RegCloseKey(classes);
    return total;
}

// What listing the schemes must do at least: enumerate the class keys, look
// at every one that is not an extension for URL Protocol, and read each
// scheme's name and open command.
std::size_t BareSchemeLoop(HKEY machine) {
    HKEY classes = nullptr;
    RegOpenKeyExW(machine, L"Software\\Classes", 0, KEY_READ, &classes);
    std::size_t total = 0;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = ARRAYSIZE(name);
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (name[0] == L'.') continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(classes, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        if (RegQueryValueExW(key, L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            total += ReadText(key, nullptr).size();
            HKEY command = nullptr;
            if (RegOpenKeyExW(key, L"shell\\open\\command", 0, KEY_READ, &command) == ERROR_SUCCESS) {
                total += ReadText(command, nullptr).size();
                RegCloseKey(command);
            }
        }
        RegCloseKey(key);
    }
    RegCloseKey(classes);
    return total;
}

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

ExportFigures Measure(SyntheticRoots& roots, int extensions) {
    ExportFigures figures;
    figures.extensions = extensions;
    std::size_t checksum = 0;
    const HKEY machine = roots.roots().localMachine.key;
    figures.bareSchemesMs = bench::TimeMs([&] { checksum += BareSchemeLoop(machine); });
    figures.bareMs = figures.bareSchemesMs + bench::TimeMs([&] { checksum += BareLoop(machine); });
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
    const double bareSchemesAgain = bench::TimeMs([&] { checksum += BareSchemeLoop(machine); });
    figures.bareMs = std::min(figures.bareMs, bareSchemesAgain + bench::TimeMs([&] { checksum += BareLoop(machine); }));
    figures.bareSchemesMs = std::min(figures.bareSchemesMs, bareSchemesAgain);
    if (checksum == 0) std::printf("(the bare loop read nothing)\n");
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int larger = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int smaller = larger / 2;
    SyntheticRoots roots;
    std::printf("brisvane-cli export: %d and %d synthetic extensions, %d verbs each, and %d schemes\n", smaller, larger,
                kVerbsPerType, kSchemes);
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
                kSchemeRatioTarget, Verdict(schemeRatio <= kSchemeRatioTarget));
    const double ratio = full.exportMs / full.bareMs;
    std::printf("export of %d extensions vs the bare loop: %.2fx (target <= %.1fx) %s\n", larger, ratio, kRatioTarget,
                Verdict(ratio <= kRatioTarget));
    const double growth = (full.memoryMiB / full.extensions) / (half.memoryMiB / half.extensions);
    std::printf("memory per extension at %d over %d: %.2f (linear: target <= %.2f) %s\n", larger, smaller, growth,
                kGrowthTarget, Verdict(growth <= kGrowthTarget));
    return 0;
}
