#include "scan/extension_scan.h"

#include <cmath>

#include "registry/class_registry.h"
#include "registry/value_reader.h"
#include "scan/shell_file_info.h"

namespace scan {
namespace {

constexpr double kProgressDivisor = 600.0;

FoundExtension Describe(const std::wstring& name, LONG count) {
    const ShellFileInfo largeInfo = QueryShellFileInfo(name, kLargeIconQuery);
    const ShellFileInfo smallInfo = QueryShellFileInfo(name, kSmallIconQuery);
    FoundExtension found;
    found.count = count;
    found.extension = name.substr(1);
    found.typeName = registry::TrimAtNull(smallInfo.szTypeName);
    found.smallIcon = {smallInfo.imageList, smallInfo.iIcon};
    found.largeIcon = {largeInfo.imageList, smallInfo.iIcon};
    return found;
}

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
    for (DWORD index = 0;; ++index) {
        const auto name = registry::EnumSubkeyName(HKEY_CLASSES_ROOT, index);
        if (!name) break;
        if (name->empty() || name->front() != L'.') continue;
        ++typeCount;
        if (!target.ExtensionFound(Describe(*name, typeCount))) return false;
    }
    return target.ScanFinished(typeCount);
}

}  // namespace scan
