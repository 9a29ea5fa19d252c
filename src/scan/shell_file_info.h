#pragma once
// What the shell says about a file name's extension: its type name and its
// icon in the system image lists. Only the name matters; no file is touched.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace scan {

// SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
// SHGFI_USEFILEATTRIBUTES | SHGFI_SHELLICONSIZE, large and small. No
// SHGFI_EXETYPE: with SHGFI_USEFILEATTRIBUTES it is not allowed, and the
// shell then answers nothing at all.
inline constexpr UINT kLargeIconQuery = 0x4614;
inline constexpr UINT kSmallIconQuery = 0x4615;
// The type name alone, for a name whose icon source is not safe to read:
// without SHGFI_SYSICONINDEX the shell reads no icon file.
inline constexpr UINT kTypeNameOnlyQuery = SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES;
static_assert(kTypeNameOnlyQuery == 0x410);

struct ShellFileInfo {
    HIMAGELIST imageList = nullptr;  // the shell's system image list; never destroyed
    int iIcon = 0;
    std::wstring szTypeName;  // the record's whole 80-byte field, converted back
};

// One SHGetFileInfoA query on a cleared record, so that a failed query
// answers with an empty type name and no image list rather than with what an
// earlier query left.
ShellFileInfo QueryShellFileInfo(const std::wstring& name, UINT flags);

}  // namespace scan
