#pragma once
// Child-window identifiers of the main window. Tests and outside tools find
// the controls by these and by their standard window classes.
namespace control_id {
enum : int {
    kScanCommand = 1001,  // menu command "开始扫描" (resh)
    kFileFrame = 100,     // Frame2 "文件类型"
    kFileList,            // lvwFile
    kDetailsFrame,        // Frame1 "详细信息："
    kIconFrame,           // Frame3 "ICON"
    kLargeIcon,           // Picture1
    kExtensionLabel,      // Label2 "扩展名"
    kExtensionText,       // Text1
    kTypeLabel,           // Label7 "类型"
    kTypeText,            // Text6
    kClassLabel,          // Label3 "注册键值"
    kClassText,           // Text2
    kContentTypeLabel,    // Label1 "上下文关联"
    kContentTypeText,     // Text3
    kDefaultIconLabel,    // Label4 "默认图标"
    kDefaultIconText,     // Text4
    kDefaultVerbLabel,    // Label5 "默认打开"
    kDefaultVerbText,     // Text5
    kVerbList,            // ListView1
    kStatusBar,           // StatusBar1
    kProgressBar,         // pBar1
    kHiddenFrame,         // Frame4
    kSmallIcon,           // Picture2
    kLargeIconBox,        // pLarge
    kSmallIconBox,        // pSmall
};
}  // namespace control_id
