#include "export/fix_file.h"

#include <set>

#include "export/backup_keys.h"
#include "export/export_records.h"
#include "export/reg_file.h"
#include "resolve/registry_key.h"
#include "win32/text.h"

namespace exports {
namespace {

struct Remedy {
    BackupKey key;
    std::wstring valueName;
    std::wstring why;  // in Chinese, for the files' comments
};

// The OpenWithProgids entries whose ProgID is not registered, each once.
std::vector<Remedy> RemediesFor(const resolve::Resolution& resolution, const resolve::RegistryRoots& roots) {
    std::set<std::wstring, win32::LessIgnoringCase> missing;
    for (const resolve::Problem& problem : resolution.problems)
        if (problem.kind == resolve::ProblemKind::OpenWithProgIdMissing) missing.insert(problem.subject);
    std::vector<Remedy> remedies;
    std::set<std::wstring, win32::LessIgnoringCase> seen;
    for (const resolve::Step& step : resolution.steps) {
        if (step.layer != resolve::Layer::OpenWithProgids || step.applies || !missing.contains(step.valueName))
            continue;
        const std::optional<BackupKey> key = KeyOfFullPath(step.key, roots);
        if (!key || !seen.insert(step.key + L"\n" + step.valueName).second) continue;
        remedies.push_back({*key, step.valueName,
                            L"“打开方式”列出的 ProgID “" + step.valueName +
                                L"” 没有注册：删除这一项，“打开方式”不再列出不存在的程序。"});
    }
    return remedies;
}

std::wstring Quoted(const std::wstring& name) {
    std::wstring quoted = L"\"";
    for (const wchar_t c : name) {
        if (c == L'\\' || c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

std::wstring Heading(const std::wstring& title, const std::wstring& what) {
    const ExportHeader header = ThisMachineHeader();
    return std::wstring(kRegFileHeader) + L"; " + title + L" " + what + L"\r\n; 计算机 " + header.computer +
           L"，用户 " + header.user + L"，创建于 " + header.createdUtc + L"\r\n";
}

}  // namespace

FixFiles FixFilesFor(const std::vector<resolve::Resolution>& resolutions, const resolve::RegistryRoots& roots,
                     bool machine, const std::wstring& what) {
    FixFiles files;
    files.fix = Heading(L"Brisvane 修复", what) +
                L"; 用 reg import 导入此文件即应用修复；同名的 .undo.reg 文件写回修复更改的一切。\r\n"
                L"; 不修改任何用户选择（UserChoice）：Windows 会重置不是它自己写入的选择。\r\n\r\n";
    files.undo = Heading(L"Brisvane 撤销修复", what) + L"; 用 reg import 导入此文件即写回修复之前的值。\r\n\r\n";
    for (const resolve::Resolution& resolution : resolutions) {
        for (const Remedy& remedy : RemediesFor(resolution, roots)) {
            const std::wstring place = remedy.key.fullPath + L" 的 " + remedy.valueName;
            if (remedy.key.root == &roots.localMachine && !machine) {
                files.left.push_back(place + L"：位于 HKEY_LOCAL_MACHINE，需要 --machine");
                continue;
            }
            const resolve::RegistryKey key = resolve::RegistryKey::Open(remedy.key.root->key, remedy.key.path);
            const std::optional<std::wstring> entry =
                key ? ReadValueEntry(key.get(), remedy.valueName) : std::optional<std::wstring>();
            if (!entry) {
                files.left.push_back(place + L"：无法读取这个值");
                continue;
            }
            const std::wstring section = L"[" + remedy.key.fullPath + L"]\r\n";
            files.fix += L"; " + remedy.why + L"\r\n" + section + Quoted(remedy.valueName) + L"=-\r\n\r\n";
            files.undo += section + *entry + L"\r\n";
            ++files.changes;
        }
    }
    for (const std::wstring& left : files.left) files.fix += L"; 未修复：" + left + L"\r\n";
    return files;
}

std::wstring UndoPathFor(const std::wstring& fixPath) {
    const std::wstring ending = L".reg";
    if (fixPath.size() >= ending.size() &&
        win32::SameIgnoringCase(std::wstring_view(fixPath).substr(fixPath.size() - ending.size()), ending))
        return fixPath.substr(0, fixPath.size() - ending.size()) + L".undo.reg";
    return fixPath + L".undo.reg";
}

}  // namespace exports
