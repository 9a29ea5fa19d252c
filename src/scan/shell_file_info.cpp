#include "scan/shell_file_info.h"

#include <shellapi.h>

#include <string_view>

#include "registry/ansi_text.h"

namespace scan {

ShellFileInfo QueryShellFileInfo(const std::wstring& name, UINT flags) {
    const std::string ansiName = registry::ToAnsi(name);
    SHFILEINFOA record{};
    const DWORD_PTR answer = SHGetFileInfoA(ansiName.c_str(), FILE_ATTRIBUTE_NORMAL, &record, sizeof record, flags);

    ShellFileInfo info;
    // Only an icon query answers with an image list; any other answers TRUE.
    if (flags & SHGFI_SYSICONINDEX) info.imageList = reinterpret_cast<HIMAGELIST>(answer);
    info.iIcon = record.iIcon;
    info.szTypeName = registry::FromAnsi(std::string_view(record.szTypeName, sizeof record.szTypeName));
    return info;
}

}  // namespace scan
