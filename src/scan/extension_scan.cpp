#include "scan/extension_scan.h"

#include <cmath>

#include "registry/class_registry.h"
#include "registry/value_reader.h"
#include "scan/icon_source_guard.h"
#include "scan/shell_file_info.h"

namespace scan {
namespace {

constexpr double kProgressDivisor = 600.0;

// The longest the scan goes between two looks at the window's messages while
// it passes over keys that are no extension: the user never waits much more
// than this for a click or a close to be handled.
constexpr ULONGLONG kSkipYieldMs = 20;

// When the scan last handed over to the window. The tick count is read from
// shared memory, without a call into the system, so it is read at every key.
class YieldClock {
public:
    bool Due() const { return GetTickCount64() - last_ >= kSkipYieldMs; }
    void Restart() { last_ = GetTickCount64(); }

private:
    ULONGLONG last_ = GetTickCount64();
};

// The shell's two system image lists share their indexes, and are the same
// two lists all along, so one query per extension answers for both icons:
// the small one, whose answer names the small list, the index and the type
// name. The large list is asked for once, with the first extension that has
// an icon.
class SystemImageLists {
public:
    HIMAGELIST Large(const std::wstring& name) {
        if (!large_) large_ = QueryShellFileInfo(name, kLargeIconQuery).imageList;
        return large_;
    }

private:
    HIMAGELIST large_ = nullptr;
};

FoundExtension Describe(const std::wstring& name, LONG count, IconSourceGuard& iconSources,
                        SystemImageLists& imageLists) {
    FoundExtension found;
    found.count = count;
    if (name.find(L'\0') != std::wstring::npos) {
        found.extension = registry::MakeNulsVisible(name.substr(1));
        found.readable = false;
        return found;
    }
    found.extension = name.substr(1);
    // A name whose icon file is not safe to read keeps its type name and no icon.
    if (!iconSources.MayAskForIcon(name)) {
        found.typeName = registry::TrimAtNull(QueryShellFileInfo(name, kTypeNameOnlyQuery).szTypeName);
        return found;
    }
    const ShellFileInfo smallInfo = QueryShellFileInfo(name, kSmallIconQuery);
    found.typeName = registry::TrimAtNull(smallInfo.szTypeName);
    found.smallIcon = {smallInfo.imageList, smallInfo.iIcon};
    // A query the shell refused answers for neither size.
    if (smallInfo.imageList) found.largeIcon = {imageLists.Large(name), smallInfo.iIcon};
    return found;
}

// The end of the keys, and a name or class too long for the fixed buffers,
// end a scan as designed; anything else stopped it before the end.
bool IsDesignedEnd(LONG status) { return status == ERROR_NO_MORE_ITEMS || status == ERROR_MORE_DATA; }

}  // namespace

int ProgressPercent(LONG count) {
    const double progress = static_cast<double>(count) / kProgressDivisor * 100.0;
    double whole = std::floor(progress);
    const double fraction = progress - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole > 100.0 ? 100 : static_cast<int>(whole);
}

bool ScanExtensions(ScanTarget& target) {
    if (!target.ScanStarted()) return false;
    LONG typeCount = 0;
    IconSourceGuard iconSources;
    SystemImageLists imageLists;
    YieldClock clock;
    LONG status = ERROR_SUCCESS;
    for (DWORD index = 0;; ++index) {
        const auto name = registry::EnumSubkeyName(HKEY_CLASSES_ROOT, index, &status);
        if (!name) break;
        if (name->empty() || name->front() != L'.') {
            if (clock.Due()) {
                if (!target.KeepAnswering()) return false;
                clock.Restart();
            }
            continue;
        }
        ++typeCount;
        if (!target.ExtensionFound(Describe(*name, typeCount, iconSources, imageLists))) return false;
        clock.Restart();
    }
    return IsDesignedEnd(status) ? target.ScanFinished(typeCount) : target.ScanStopped(typeCount, status);
}

}  // namespace scan
