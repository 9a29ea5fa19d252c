#include "scan/shell_file_info.h"

#include <shellapi.h>

#include <iterator>

namespace scan {

ShellFileInfo QueryShellFileInfo(const std::wstring& name, UINT flags) {
    SHFILEINFOW record{};
    const DWORD_PTR answer = SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &record, sizeof record, flags);

    ShellFileInfo info;
    // Only an icon query answers with an image list; any other answers TRUE.
    if (flags & SHGFI_SYSICONINDEX) info.imageList = reinterpret_cast<HIMAGELIST>(answer);
    info.iIcon = record.iIcon;
    info.szTypeName.assign(std::begin(record.szTypeName), std::end(record.szTypeName));
    return info;
}

}  // namespace scan
