#pragma once
// A .reg file of registry subtrees, exactly as they are: the file that
// `reg import` and regedit read back, in the format regedit itself writes
// (version 5.00, UTF-16 LE with its byte-order mark), so that names and
// text outside the code page travel whole.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "export/backup_keys.h"

namespace exports {

// What the file could not hold, each in one line, in Chinese.
struct RegFileGaps {
    std::vector<std::wstring> absent;      // keys that did not exist: importing the file creates nothing there
    std::vector<std::wstring> unwritable;  // keys or values that could not be read or written down
};

// The file's text: the heading's lines as comments, then each subtree with
// every value's type and bytes as they are.
std::wstring RegFileOf(const std::vector<BackupKey>& keys, const std::vector<std::wstring>& heading, RegFileGaps& gaps);

// One value's line (or lines, for long hex) as the file holds it.
std::wstring ValueEntry(const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes);
// The value as it is now; nothing when it cannot be read or its name cannot
// stand in a .reg file.
std::optional<std::wstring> ReadValueEntry(HKEY key, const std::wstring& name);

// A .reg file's first line, which every file starts with.
inline constexpr wchar_t kRegFileHeader[] = L"Windows Registry Editor Version 5.00\r\n\r\n";

// The text as the file's bytes: UTF-16 LE after its byte-order mark.
std::string AsUtf16File(const std::wstring& text);

}  // namespace exports
