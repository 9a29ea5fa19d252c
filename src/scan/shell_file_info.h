#pragma once
// What the shell says about a file name's extension: its type name and its
// icon in the system image lists. The shell reads the icon file the name's
// registration names, so the scan asks for icons only where that file has
// passed the check in icon_source_guard.h.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace scan {

// The system image list's index, the type name and the display name, from
// the name alone, at the shell's icon size, large and small. No
// SHGFI_EXETYPE: with SHGFI_USEFILEATTRIBUTES it is not allowed, and the
// shell then answers nothing at all.
inline constexpr UINT kLargeIconQuery =
    SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME | SHGFI_USEFILEATTRIBUTES | SHGFI_SHELLICONSIZE;
inline constexpr UINT kSmallIconQuery = kLargeIconQuery | SHGFI_SMALLICON;
static_assert(kLargeIconQuery == 0x4614 && kSmallIconQuery == 0x4615);
// The type name alone, for a name whose icon file is not safe to read:
// without SHGFI_SYSICONINDEX the shell reads no icon file.
inline constexpr UINT kTypeNameOnlyQuery = SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES;
static_assert(kTypeNameOnlyQuery == 0x410);

struct ShellFileInfo {
    HIMAGELIST imageList = nullptr;  // the shell's system image list; never destroyed
    int iIcon = 0;
    std::wstring szTypeName;  // the record's whole field of 80 UTF-16 units
};

// One SHGetFileInfoW query on a cleared record, so that a failed query
// answers with an empty type name and no image list rather than with what an
// earlier query left.
ShellFileInfo QueryShellFileInfo(const std::wstring& name, UINT flags);

}  // namespace scan
