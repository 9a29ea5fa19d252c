#include "scan/extension_scan.h"

#include <commctrl.h>

#include <cmath>

#include "registry/error_text.h"
#include "registry/value_reader.h"
#include "scan/icon_source_guard.h"
#include "scan/shell_file_info.h"

namespace scan {
namespace {

constexpr double kProgressDivisor = 600.0;

// The longest the scan goes between two looks at the window's messages while
// it passes over keys that are no extension: the user never waits more than
// about twice this for a click or a close to be handled.
constexpr ULONGLONG kSkipYieldMs = 20;

// When the scan last handed over to the window's messages. The clock is the
// tick count, which costs a read of shared memory rather than a system call.
class YieldClock {
public:
    bool Due() const { return GetTickCount64() - last_ >= kSkipYieldMs; }
    void Yielded() { last_ = GetTickCount64(); }

private:
    ULONGLONG last_ = GetTickCount64();
};

// The end of the keys, and a name or class too long for the fixed buffers,
// end a scan as designed; anything else stopped it before the end.
bool IsDesignedEnd(LONG status) { return status == ERROR_NO_MORE_ITEMS || status == ERROR_MORE_DATA; }

// What each hidden icon box holds since it was last drawn during this scan.
// Many extensions share one icon; a box that already shows the same image of
// the same list needs no clearing and drawing again, which under Wine costs
// about a quarter of a millisecond per box. Only the scan draws on the boxes
// while it runs.
struct DrawnIcon {
    bool drawn = false;
    HIMAGELIST imageList = nullptr;
    int index = 0;
};

void CaptureIcon(ScanTarget& target, IconBox box, DrawnIcon& drawn, const ShellFileInfo& source, int index) {
    if (drawn.drawn && drawn.imageList == source.imageList && drawn.index == index) return;
    const HDC dc = target.ResetIconBox(box);
    // A failed shell query leaves no image list, so the box keeps its plain background.
    if (source.imageList != nullptr) ImageList_Draw(source.imageList, index, dc, 0, 0, ILD_TRANSPARENT);
    drawn = {true, source.imageList, index};
}

// The extension steps for the subkey just enumerated. False once the window is gone.
bool AddExtension(ScanTarget& target, SharedFields& fields, LONG count, DrawnIcon (&drawn)[2],
                  IconSourceGuard& iconSources) {
    target.SetStatusText(RunningText(count));
    target.EnableScanCommand(false);
    target.SetProgress(ProgressPercent(count));
    target.EnableFileList(false);

    const std::wstring name = registry::TrimAtNull(fields.enumBuffers.sKeyName);
    // A name whose icon file is not safe to read keeps its type name and no icon.
    const bool iconSafe = iconSources.MayAskForIcon(name);
    const ShellFileInfo largeInfo = iconSafe ? QueryShellFileInfo(name, kLargeIconQuery) : ShellFileInfo{};
    const ShellFileInfo smallInfo = QueryShellFileInfo(name, iconSafe ? kSmallIconQuery : kTypeNameOnlyQuery);

    fields.sTypeName = registry::TrimAtNull(smallInfo.szTypeName);
    fields.sExtension = name.substr(1);
    // The system image lists of both sizes share their indexes, so both
    // captures use the index of the small-icon answer.
    CaptureIcon(target, IconBox::Small, drawn[0], smallInfo, smallInfo.iIcon);
    CaptureIcon(target, IconBox::Large, drawn[1], largeInfo, smallInfo.iIcon);

    fields.sImageKey = L"#" + fields.sExtension + L"#";
    target.StoreIcons(fields.sImageKey);
    target.AddExtensionRow(fields.sExtension, fields.sImageKey, fields.sTypeName);
    target.SelectAndRevealLastRow();
    target.FitFileListColumns();
    return target.YieldToMessages();
}

}  // namespace

int ProgressPercent(LONG count) {
    const double progress = static_cast<double>(count) / kProgressDivisor * 100.0;
    double whole = std::floor(progress);
    const double fraction = progress - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole > 100.0 ? 100 : static_cast<int>(whole);
}

std::wstring RunningText(LONG count) {
    return L"正在读取注册表信息，当前共获取到 " + std::to_wstring(count) + L" 种文件类型，请稍后。。。";
}

std::wstring FileFrameTotalText(LONG count) {
    return L"您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ";
}

std::wstring FinishedText(LONG count) {
    return L"扫描完毕！您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ！";
}

std::wstring StoppedText(LONG count, LONG status) {
    return L"扫描未完成！读取注册表失败（" + registry::ErrorReason(status) + L"），此前共扫描到： " +
           std::to_wstring(count) + L" 个文件类型注册 ！";
}

bool ScanExtensions(ScanTarget& target, SharedFields& fields) {
    // Every scan starts afresh: the details move the shared index, and an
    // earlier scan's rows and images would otherwise be met again.
    target.ClearExtensions();
    fields.lEnumIndex = 0;
    LONG typeCount = 0;
    DrawnIcon drawn[2];
    IconSourceGuard iconSources;

    target.SetBusyPointer(true);
    if (!target.YieldToMessages()) return false;

    YieldClock clock;
    LONG status = ERROR_SUCCESS;
    while ((status = registry::EnumSubkey(HKEY_CLASSES_ROOT, fields.lEnumIndex, fields.enumBuffers)) == ERROR_SUCCESS) {
        if (fields.enumBuffers.sKeyName[0] == L'.') {
            ++typeCount;
            if (!AddExtension(target, fields, typeCount, drawn, iconSources)) return false;
            clock.Yielded();
        } else if (clock.Due()) {
            // A long run of other keys must not leave the window unanswered.
            if (!target.YieldToMessages()) return false;
            clock.Yielded();
        }
        ++fields.lEnumIndex;
    }

    target.SetFileFrameCaption(FileFrameTotalText(typeCount));
    target.SetStatusText(IsDesignedEnd(status) ? FinishedText(typeCount) : StoppedText(typeCount, status));
    target.SetProgress(0);
    target.EnableFileList(true);
    target.EnableScanCommand(true);
    target.SetBusyPointer(false);
    return target.YieldToMessages();
}

}  // namespace scan
