#include "export/type_backup.h"

#include "export/backup_keys.h"
#include "export/export_records.h"
#include "export/files.h"
#include "resolve/protocol.h"

namespace exports {

std::wstring BackupText(const std::vector<resolve::Resolution>& resolutions, const resolve::RegistryRoots& roots,
                        const std::wstring& what, RegFileGaps& gaps) {
    const ExportHeader header = ThisMachineHeader();
    const std::vector<std::wstring> heading = {
        L"Brisvane 备份 " + what + L"：解析时读取的每个键和值，按原样备份",
        L"计算机 " + header.computer + L"，用户 " + header.user + L"，创建于 " + header.createdUtc,
        L"用 reg import 导入此文件即可写回这些键和值；导入不会删除备份之后新增的键或值。"};
    return RegFileOf(KeysToBackUp(resolutions, roots), heading, gaps);
}

bool WriteBackupFile(const std::wstring& path, const resolve::Resolution& resolution,
                     const resolve::RegistryRoots& roots, RegFileGaps& gaps, std::wstring& reason) {
    const std::wstring text = BackupText({resolution}, roots, resolve::SubjectName(resolution), gaps);
    return WriteWholeFile(path, AsUtf16File(text), reason);
}

}  // namespace exports
