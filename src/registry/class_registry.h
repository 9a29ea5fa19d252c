#pragma once
// The class-registry operations of the window's design: open a key below
// HKEY_CLASSES_ROOT for reading, list its subkeys by the design's ANSI
// measure. Nothing here ever writes.
#include <windows.h>

#include <optional>
#include <string>

#include "registry/key.h"

namespace registry {

// Key::Open(HKEY_CLASSES_ROOT, path) into key, which is closed first; the
// status is the open's.
LONG OpenClassKey(const std::wstring& path, Key& key);

// The name of the index-th subkey of parent, whole, through RegEnumKeyExW.
// The design's buffers hold 260 bytes each in the ANSI code page: a name or
// class that would need more than 259 of them gives nothing, as past the
// last subkey, and so ends an enumeration. A NUL inside a name is kept: the
// name cut there would be another key's. Where status is given it receives the
// platform's answer: ERROR_NO_MORE_ITEMS past the last subkey,
// ERROR_MORE_DATA for a name or class too long, or why the call failed.
std::optional<std::wstring> EnumSubkeyName(HKEY parent, DWORD index, LONG* status = nullptr);

}  // namespace registry
