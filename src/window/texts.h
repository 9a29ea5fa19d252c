#pragma once
// Every text the user sees, in the one language the program speaks.
#include <windows.h>

#include <string>
#include <vector>

#include "details/labels.h"
#include "details/registration.h"
#include "res/resource_ids.h"
#include "resolve/resolution_text.h"

namespace ui::text {

inline constexpr wchar_t kWindowCaption[] = L"Brisvane";
inline constexpr wchar_t kMenu[] = L"菜单";
inline constexpr wchar_t kScanCommand[] = L"开始扫描";
inline constexpr wchar_t kFindCommand[] = L"查找…\tCtrl+F";

inline constexpr wchar_t kFileFrame[] = L"文件类型";
inline constexpr wchar_t kFileListTooltip[] = L"单击右键查看附加信息";
inline constexpr wchar_t kExtensionColumn[] = L"扩展名：";
inline constexpr wchar_t kTypeNameColumn[] = L"类型：";
// The columns after the designed two: what opens the type, resolved after the scan.
inline constexpr wchar_t kApplicationColumn[] = L"打开程序";
inline constexpr wchar_t kSourceColumn[] = L"来源";
inline constexpr wchar_t kProblemsColumn[] = L"问题";
// In the status area while a click on one of them waits for its column to be filled.
inline constexpr wchar_t kSortWaitsText[] = L"正在查明每种文件类型的打开程序，完成后按此列排序…";

inline constexpr wchar_t kDetailsFrame[] = L"详细信息：";
inline constexpr wchar_t kIconFrame[] = L"ICON";
// The verb list's headers are shared with brisvane-cli show, as the boxes'
// labels are (window/details_boxes.h).
using details::label::kCommandColumn;
using details::label::kVerbColumn;

// 菜单 › 导出…: the save dialog, and what the status area says afterwards.
inline constexpr wchar_t kExportCommand[] = L"导出…";
inline constexpr wchar_t kExportDialogTitle[] = L"导出全部文件类型";
// Pairs of a filter's name and pattern, ending in two NULs, as the dialog takes them.
inline constexpr wchar_t kExportFilters[] = L"JSON 文件 (*.json)\0*.json\0CSV 文件 (*.csv)\0*.csv\0";
inline constexpr wchar_t kExportDefaultName[] = L"brisvane-export.json";
inline std::wstring ExportedText(std::size_t count, const std::wstring& path) {
    return L"已导出 " + std::to_wstring(count) + L" 个文件类型到 " + path;
}
inline std::wstring ExportFailedText(const std::wstring& path, const std::wstring& reason) {
    return L"无法导出到 " + path + L"：" + reason;
}
// 导出… while an export runs: choosing it cancels the export.
inline constexpr wchar_t kCancelExportCommand[] = L"取消导出\tEsc";
inline std::wstring ExportingText(std::size_t done, std::size_t total) {
    if (total == 0) return L"正在导出…（按 Esc 取消）";
    return L"正在导出… " + std::to_wstring(done) + L" / " + std::to_wstring(total) + L" 个文件类型（按 Esc 取消）";
}
inline constexpr wchar_t kExportCancellingText[] = L"正在取消导出…";
inline constexpr wchar_t kExportCancelledText[] = L"导出已取消，未写入任何文件";
inline constexpr wchar_t kExportNotStarted[] = L"无法开始导出";
// 菜单 › 保存快照… and 与快照比较…: a snapshot is an export, compared later
// with what is in effect then.
inline constexpr wchar_t kSaveSnapshotCommand[] = L"保存快照…";
inline constexpr wchar_t kCompareSnapshotCommand[] = L"与快照比较…";
inline constexpr wchar_t kOnlyMarkedCommand[] = L"只显示与快照不同的类型";
inline constexpr wchar_t kSaveSnapshotDialogTitle[] = L"保存快照";
inline constexpr wchar_t kCompareSnapshotDialogTitle[] = L"与快照比较";
inline constexpr wchar_t kSnapshotFilters[] = L"JSON 文件 (*.json)\0*.json\0";
inline constexpr wchar_t kSnapshotDefaultName[] = L"brisvane-snapshot.json";
inline constexpr wchar_t kSnapshotColumn[] = L"与快照相比";
inline constexpr wchar_t kAddedMark[] = L"新增";
inline constexpr wchar_t kRemovedMark[] = L"已删除";
inline constexpr wchar_t kChangedMark[] = L"已更改";
inline std::wstring SnapshotUnreadableText(const std::wstring& path, const std::wstring& reason) {
    return L"无法读取文件 " + path + L"：" + reason;
}
inline std::wstring SnapshotMalformedText(const std::wstring& path, const std::wstring& reason) {
    return path + L" 不是有效的快照（导出文件）：" + reason;
}
inline std::wstring ComparingText(std::size_t done, std::size_t total) {
    if (total == 0) return L"正在读取当前的注册以与快照比较…（按 Esc 取消）";
    return L"正在读取当前的注册以与快照比较… " + std::to_wstring(done) + L" / " + std::to_wstring(total) +
           L" 个文件类型（按 Esc 取消）";
}
inline constexpr wchar_t kCompareCancellingText[] = L"正在取消比较…";
inline constexpr wchar_t kCompareCancelledText[] = L"比较已取消，列表未变";
inline std::wstring CompareFailedText(const std::wstring& reason) { return L"无法与快照比较：" + reason; }
inline std::wstring ComparedText(const std::wstring& path, std::size_t added, std::size_t removed,
                                 std::size_t changed) {
    return L"与快照 " + path + L" 相比：新增 " + std::to_wstring(added) + L" 个，已删除 " + std::to_wstring(removed) +
           L" 个，已更改 " + std::to_wstring(changed) + L" 个文件类型";
}
inline std::wstring ReplaceFileQuestion(const std::wstring& path) { return path + L" 已存在。\n要替换它吗？"; }

// The file list's context menu.
inline constexpr wchar_t kExplainCommand[] = L"解析…";
inline constexpr wchar_t kCopyExtensionCommand[] = L"复制扩展名";
inline constexpr wchar_t kCopyOpenCommandCommand[] = L"复制实际打开命令";
// Where the details pane shows another command than the one that runs.
inline constexpr wchar_t kCopyPaneCommandCommand[] = L"复制详细信息中的打开命令";

// The details pane's line for a type whose registration is not what a double-click runs.
inline std::wstring ActualRunText(const std::wstring& program, const std::wstring& source) {
    return L"双击时实际运行：" + program + L"（来自 " + source + L"）——详见 解析";
}

// The 解析 window.
inline std::wstring ExplainCaption(const std::wstring& extension) { return L"解析 " + extension; }
// Its 备份…: the save dialog, and the line beside the button afterwards.
inline constexpr wchar_t kBackupCommand[] = L"备份…";
inline constexpr wchar_t kBackupDialogTitle[] = L"备份注册表项";
inline constexpr wchar_t kBackupFilters[] = L"注册表文件 (*.reg)\0*.reg\0";
// "txt-备份.reg", "mailto-备份.reg": the name without its full stop or colon.
inline std::wstring BackupDefaultName(std::wstring subject) {
    std::erase(subject, L'.');
    std::erase(subject, L':');
    return subject + L"-备份.reg";
}
inline std::wstring BackedUpText(const std::wstring& path) {
    return L"已备份到 " + path + L"，用 reg import 导入即可写回";
}
inline std::wstring BackedUpWithGapsText(const std::wstring& path, std::size_t gaps) {
    return L"已备份到 " + path + L"，但有 " + std::to_wstring(gaps) + L" 项无法写入 .reg 文件";
}
// 生成修复文件…: the fix file and, beside it, the undo file.
inline constexpr wchar_t kFixCommand[] = L"生成修复文件…";
inline constexpr wchar_t kFixDialogTitle[] = L"保存修复文件";
inline std::wstring FixDefaultName(std::wstring subject) {
    std::erase(subject, L'.');
    std::erase(subject, L':');
    return subject + L"-修复.reg";
}
inline constexpr wchar_t kNothingToFixText[] = L"没有可以安全修复的问题，未写入任何文件";
inline std::wstring FixWrittenText(std::size_t changes, const std::wstring& path, const std::wstring& undoPath) {
    return L"已写入 " + std::to_wstring(changes) + L" 处修复到 " + path + L"，撤销文件 " + undoPath +
           L"；用 reg import 导入";
}
inline std::wstring FixFailedText(const std::wstring& path, const std::wstring& reason) {
    return L"无法写入修复文件 " + path + L"：" + reason;
}
inline std::wstring BackupFailedText(const std::wstring& path, const std::wstring& reason) {
    return L"无法备份到 " + path + L"：" + reason;
}

// 菜单 › 链接协议…: the window of every link scheme.
inline constexpr wchar_t kProtocolsCommand[] = L"链接协议…";
inline constexpr wchar_t kProtocolsCaption[] = L"链接协议";
inline constexpr const wchar_t* kProtocolColumns[] = {L"协议", L"打开程序", L"来源", L"问题", L"命令"};
inline constexpr wchar_t kNoProgram[] = L"（无）";
// Problems in one cell of a list: each with its severity, one after another.
inline std::wstring ProblemsInOneLine(const std::vector<resolve::Problem>& problems) {
    std::wstring line;
    for (const resolve::Problem& problem : problems)
        line += (line.empty() ? L"" : L"；") + resolve::SeverityLabel(problem.severity) + problem.text;
    return line;
}
// Its status bar, unless a search found nothing.
inline std::wstring ProtocolsCountText(std::size_t count) { return L"共 " + std::to_wstring(count) + L" 个链接协议"; }

// 菜单 › 外壳扩展…: the window of every shell extension handler.
inline constexpr wchar_t kHandlersCommand[] = L"外壳扩展…";
inline constexpr wchar_t kHandlersCaption[] = L"外壳扩展";
inline constexpr const wchar_t* kAllHandlerColumns[] = {L"挂在", L"类型", L"名称", L"DLL", L"问题"};
inline constexpr wchar_t kProblemsOnly[] = L"只显示有问题的";
inline constexpr wchar_t kOverlaysLabel[] = L"覆盖图标（按加载顺序，资源管理器只显示前 15 个）：";
inline constexpr const wchar_t* kOverlayColumns[] = {L"顺序", L"名称", L"CLSID", L"DLL", L"显示"};
inline constexpr wchar_t kOverlayShown[] = L"显示";
inline constexpr wchar_t kOverlayNotShown[] = L"不显示（第 15 个之后）";
// Its status bar, unless a search found nothing: the handlers shown, of all.
inline std::wstring HandlersCountText(std::size_t shown, std::size_t all) {
    return shown == all ? L"共 " + std::to_wstring(all) + L" 个外壳扩展"
                        : L"显示 " + std::to_wstring(shown) + L" 个，共 " + std::to_wstring(all) + L" 个外壳扩展";
}
// The 解析 window's two buttons that hand the choice of a default to Windows.
inline constexpr wchar_t kChangeInSettingsCommand[] = L"在\"设置\"中更改…";
inline constexpr wchar_t kOpenWithCommand[] = L"打开方式…";
// The title of the box that says Windows could not open what was asked.
inline constexpr wchar_t kHandOverFailedTitle[] = L"更改默认程序";
inline std::wstring SettingsFailedText(const std::wstring& uri, const std::wstring& reason) {
    return L"Windows 无法打开“设置”（" + uri + L"）：" + reason;
}
inline std::wstring OpenWithFailedText(const std::wstring& extension, const std::wstring& reason) {
    return L"Windows 无法为 " + extension + L" 打开“打开方式”对话框：" + reason;
}
// The name the Open with dialog is given for a type: any file of that type.
inline std::wstring OpenWithFileName(const std::wstring& extension) { return L"文件" + extension; }

// 菜单 › 程序…: the window of every program registered for Default apps.
inline constexpr wchar_t kProgramsCommand[] = L"程序…";
inline constexpr wchar_t kProgramsCaption[] = L"程序";
inline constexpr const wchar_t* kProgramColumns[] = {L"程序", L"登记名", L"位置", L"声明的类型", L"现为默认", L"问题"};
inline constexpr wchar_t kClaimsLabel[] = L"它声明的类型和协议：";
inline constexpr const wchar_t* kClaimColumns[] = {L"类型或协议",   L"ProgID", L"现为默认",
                                                   L"现在由谁打开", L"来自",   L"原因"};
inline constexpr wchar_t kHoldsDefault[] = L"是";
inline constexpr wchar_t kDoesNotHoldDefault[] = L"否";
// Its status bar, unless a search found nothing.
inline std::wstring ProgramsCountText(std::size_t count) {
    return L"共 " + std::to_wstring(count) + L" 个已登记的程序";
}

inline constexpr wchar_t kChainLabel[] = L"解析过程：";
// The 解析 window's shell extension handlers, those that don't load greyed.
inline constexpr wchar_t kHandlersLabel[] = L"外壳扩展：";
inline constexpr const wchar_t* kHandlerColumns[] = {L"类型", L"名称", L"来自", L"CLSID", L"DLL", L"问题"};
// The chain's columns and headings are those of the chain as text.
using resolve::kChainColumns;
using resolve::kPlatformLabel;
using resolve::kProblemsLabel;

// The status area while a scan runs, after count extensions.
inline std::wstring RunningText(LONG count) {
    return L"正在读取注册表信息，当前共获取到 " + std::to_wstring(count) + L" 种文件类型，请稍后。。。";
}
// The file-list pane's frame once a scan found count extensions.
inline std::wstring FileFrameTotalText(LONG count) {
    return L"您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ";
}
// The status area once a scan found count extensions.
inline std::wstring FinishedText(LONG count) {
    return L"扫描完毕！您的系统中共扫描到： " + std::to_wstring(count) + L" 个文件类型注册 ！";
}

// The status area when 查找 finds no extension or type name holding the text.
inline std::wstring NotFoundText(const std::wstring& searched) { return L"找不到“" + searched + L"”"; }
// The status area once a failure other than the end of the keys stopped a
// scan after count extensions; the reason is the registry's, in words.
inline std::wstring StoppedText(LONG count, const std::wstring& reason) {
    return L"扫描未完成！读取注册表失败（" + reason + L"），此前共扫描到： " + std::to_wstring(count) +
           L" 个文件类型注册 ！";
}
// The type name of a row whose name holds a NUL: nothing of it can be read.
inline constexpr wchar_t kUnreadableName[] = L"无法读取：名称中含有空字符";
// The last row of a verb list cut short: how many verbs it leaves out.
inline constexpr wchar_t kMoreVerbsCaption[] = L"……";
inline std::wstring MoreVerbsText(std::size_t count) {
    return L"还有 " + std::to_wstring(count) + L" 个打开方式未列出";
}

// The verb list's command column: the command line, or for a verb without
// one what runs instead, with the value that names it where it is not empty.
inline std::wstring VerbCommandText(const details::VerbRow& verb) {
    const auto named = [&verb](const wchar_t* what, const wchar_t* separator) {
        return verb.command.empty() ? std::wstring(what) : what + std::wstring(separator) + verb.command;
    };
    switch (verb.runs) {
        case details::VerbRuns::DelegateExecute:
            return named(L"DelegateExecute", L" ");
        case details::VerbRuns::SubCommands:
            return L"子菜单（" + named(L"SubCommands", L": ") + L"）";
        case details::VerbRuns::ExtendedSubCommandsKey:
            return L"子菜单（" + named(L"ExtendedSubCommandsKey", L": ") + L"）";
        case details::VerbRuns::CommandLine:
            break;
    }
    return verb.command;
}

// The design names its controls after their designer defaults. This table,
// and for the details pane's boxes and labels kDetailsBoxes
// (window/details_boxes.h), and nothing else, map each of those names to the
// name the code uses and to the control's identifier and caption (empty
// where it has none).
struct DesignName {
    const wchar_t* design;
    const wchar_t* ours;
    int controlId;  // 0 for what is not a child control
    const wchar_t* caption;
};
inline constexpr DesignName kDesignNames[] = {
    {L"Brisvanefrm", L"MainWindow", 0, kWindowCaption},
    {L"mniu", L"the menu 菜单 (MainWindow::menu_)", 0, kMenu},
    {L"resh", L"the scan command", control_id::kScanCommand, kScanCommand},
    {L"Frame2", L"FileListPane::frame_", control_id::kFileFrame, kFileFrame},
    {L"lvwFile", L"FileListPane::list_", control_id::kFileList, L""},
    {L"Frame1", L"DetailsPane::frame_", control_id::kDetailsFrame, kDetailsFrame},
    {L"ListView1", L"DetailsPane::verbList_", control_id::kVerbList, L""},
    {L"Frame3", L"DetailsPane::iconFrame_", control_id::kIconFrame, kIconFrame},
    {L"Picture1", L"DetailsPane::largeIcon_", control_id::kLargeIcon, L""},
    {L"Frame4", L"DetailsPane::hiddenFrame_", control_id::kHiddenFrame, L"Frame4"},
    {L"Picture2", L"DetailsPane::smallIcon_", control_id::kSmallIcon, L""},
    {L"pLarge", L"IconStore large drawing box", control_id::kLargeIconBox, L""},
    {L"pSmall", L"IconStore small drawing box", control_id::kSmallIconBox, L""},
    {L"ImageList1", L"IconStore small images", 0, L""},
    {L"ImageList2", L"IconStore large images", 0, L""},
    {L"StatusBar1", L"StatusArea::bar_", control_id::kStatusBar, L""},
    {L"pBar1", L"StatusArea::progress_", control_id::kProgressBar, L""},
};

// The caption the table gives a control; the empty text for one it does not list.
constexpr const wchar_t* CaptionOf(int controlId) {
    for (const DesignName& name : kDesignNames)
        if (name.controlId == controlId) return name.caption;
    return L"";
}

}  // namespace ui::text
