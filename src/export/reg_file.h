#pragma once
// A .reg file of registry subtrees, exactly as they are: the file that
// `reg import` and regedit read back, in the format regedit itself writes
// (version 5.00, UTF-16 LE with its byte-order mark), so that names and
// text outside the code page travel whole.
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

// The text as the file's bytes: UTF-16 LE after its byte-order mark.
std::string AsUtf16File(const std::wstring& text);

}  // namespace exports
