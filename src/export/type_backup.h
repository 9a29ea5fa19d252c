#pragma once
// A backup of types: the .reg file of every key and value their resolution
// reads, headed by what it holds, where and when it was made, and how it is
// put back. brisvane-cli backup and the 解析 window's 备份… write the same.
#include <string>
#include <vector>

#include "export/reg_file.h"
#include "resolve/resolution.h"

namespace exports {

// The file's text for the resolutions; `what` names them in the heading
// (".txt", "mailto:", "--all").
std::wstring BackupText(const std::vector<resolve::Resolution>& resolutions, const resolve::RegistryRoots& roots,
                        const std::wstring& what, RegFileGaps& gaps);

// Writes a backup file of one resolution. False with the reason.
bool WriteBackupFile(const std::wstring& path, const resolve::Resolution& resolution,
                     const resolve::RegistryRoots& roots, RegFileGaps& gaps, std::wstring& reason);

}  // namespace exports
