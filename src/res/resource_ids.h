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
enum : int {
    kScanCommand = 1001,       // menu command 开始扫描
    kExportCommand = 1002,     // menu command 导出…
    kProtocolsCommand = 1003,  // menu command 链接协议…
    kHandlersCommand = 1004,   // menu command 外壳扩展…
    kFindCommand = 1011,       // menu command 查找… (Ctrl+F)
    kFindNextCommand = 1012,   // F3: the next match of the last search
    kExplainCommand = 1101,    // the file list's context menu: 解析…
    kCopyExtensionCommand,     // 复制扩展名
    kCopyOpenCommandCommand,   // 复制实际打开命令: the command that really runs
    kCopyPaneCommandCommand,   // the details pane's command, where it is another
    kFileFrame = 100,          // the file-list pane's frame
    kFileList,                 // the extension list
    kDetailsFrame,             // the details pane's frame
    kIconFrame,                // the frame around the large icon
    kLargeIcon,                // the large icon the user sees
    kExtensionLabel,
    kExtensionText,  // the extension box
    kTypeLabel,
    kTypeText,  // the type-name box
    kClassLabel,
    kClassText,  // the class-key box
    kContentTypeLabel,
    kContentTypeText,  // the content-type box
    kDefaultIconLabel,
    kDefaultIconText,  // the default-icon box
    kDefaultVerbLabel,
    kDefaultVerbText,  // the default-verb box
    kVerbList,         // the verbs with their command lines
    kStatusBar,
    kProgressBar,
    kHiddenFrame,    // the frame outside the client area holding the icon boxes below
    kSmallIcon,      // the small icon the details show, out of sight
    kLargeIconBox,   // where a large icon is drawn on its way to an image list or the large icon
    kSmallIconBox,   // where a small icon is drawn on its way to an image list or the small icon
    kActualRunLine,  // the details pane's line saying what a double-click really runs
};
}  // namespace control_id
#endif
