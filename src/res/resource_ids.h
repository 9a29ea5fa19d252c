#pragma once
// Every resource and control identifier of the program. The resource file
// includes this too, so it holds only what a resource compiler understands
// outside the C++ part. Tests and outside tools find the controls by these
// identifiers and by their standard window classes.

#define BRISVANE_APP_ICON 1

#ifndef RC_INVOKED
namespace resource_id {
inline constexpr int kAppIcon = BRISVANE_APP_ICON;
}  // namespace resource_id

namespace control_id {
// Each number is written out: outside tools find the controls by it, so a
// number once given never changes, whatever is added or reordered here.
enum : int {
    kScanCommand = 1001,             // menu command 开始扫描
    kExportCommand = 1002,           // menu command 导出…
    kProtocolsCommand = 1003,        // menu command 链接协议…
    kHandlersCommand = 1004,         // menu command 外壳扩展…
    kProgramsCommand = 1005,         // menu command 程序…
    kSaveSnapshotCommand = 1006,     // menu command 保存快照…
    kCompareSnapshotCommand = 1007,  // menu command 与快照比较…
    kOnlyMarkedCommand = 1008,       // menu command 只显示与快照不同的类型, checked while on
    kFindCommand = 1011,             // menu command 查找… (Ctrl+F)
    kFindNextCommand = 1012,         // F3: the next match of the last search
    kExplainCommand = 1101,          // the file list's context menu: 解析…
    kCopyExtensionCommand = 1102,    // 复制扩展名
    kCopyOpenCommandCommand = 1103,  // 复制实际打开命令: the command that really runs
    kCopyPaneCommandCommand = 1104,  // the details pane's command, where it is another
    kFileFrame = 100,                // the file-list pane's frame
    kFileList = 101,                 // the extension list
    kDetailsFrame = 102,             // the details pane's frame
    kIconFrame = 103,                // the frame around the large icon
    kLargeIcon = 104,                // the large icon the user sees
    // The details pane's boxes, each with its label's number before its own.
    kExtensionLabel = 105,
    kExtensionText = 106,  // the extension box
    kTypeLabel = 107,
    kTypeText = 108,  // the type-name box
    kClassLabel = 109,
    kClassText = 110,  // the class-key box
    kContentTypeLabel = 111,
    kContentTypeText = 112,  // the content-type box
    kDefaultIconLabel = 113,
    kDefaultIconText = 114,  // the default-icon box
    kDefaultVerbLabel = 115,
    kDefaultVerbText = 116,  // the default-verb box
    kVerbList = 117,         // the verbs with their command lines
    kStatusBar = 118,
    kProgressBar = 119,
    kHiddenFrame = 120,    // the frame outside the client area holding the icon boxes below
    kSmallIcon = 121,      // the small icon the details show, out of sight
    kLargeIconBox = 122,   // where a large icon is drawn on its way to an image list or the large icon
    kSmallIconBox = 123,   // where a small icon is drawn on its way to an image list or the small icon
    kActualRunLine = 124,  // the details pane's line saying what a double-click really runs
};
}  // namespace control_id
#endif
