#include "export/fix_file.h"

#include <algorithm>
#include <set>

#include "export/backup_keys.h"
#include "export/export_records.h"
#include "export/reg_file.h"
#include "resolve/command_line.h"
#include "resolve/handlers.h"
#include "resolve/registry_key.h"
#include "win32/text.h"

namespace exports {
namespace {

struct Remedy {
    BackupKey key;
    std::wstring valueName;
    std::wstring why;          // in Chinese, for the files' comments
    bool listedInMru = false;  // an OpenWithList entry: its letter leaves MRUList too
};

const std::wstring kMruList = L"MRUList";

// Whether a key path is that of Applications\<exe>\shell\… in either hive.
bool StartsWithApplication(const std::wstring& keyPath, const std::wstring& exe) {
    const std::wstring marker = L"\\Software\\Classes\\Applications\\" + exe + L"\\shell\\";
    std::wstring folded = keyPath, foldedMarker = marker;
    CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    CharUpperBuffW(foldedMarker.data(), static_cast<DWORD>(foldedMarker.size()));
    return folded.find(foldedMarker) != std::wstring::npos;
}

// The OpenWithProgids entries whose ProgID is not registered.
void AddMissingProgIds(const resolve::Resolution& resolution, const resolve::RegistryRoots& roots,
                       std::vector<Remedy>& remedies) {
    std::set<std::wstring, win32::LessIgnoringCase> missing;
    for (const resolve::Problem& problem : resolution.problems)
        if (problem.kind == resolve::ProblemKind::OpenWithProgIdMissing) missing.insert(problem.subject);
    for (const resolve::Step& step : resolution.steps) {
        if (step.layer != resolve::Layer::OpenWithProgids || step.applies || !missing.contains(step.valueName))
            continue;
        if (const std::optional<BackupKey> key = KeyOfFullPath(step.key, roots))
            remedies.push_back({*key, step.valueName,
                                L"“打开方式”列出的 ProgID “" + step.valueName +
                                    L"” 没有注册：删除这一项，“打开方式”不再列出不存在的程序。"});
    }
}

// The OpenWithList entries whose program, as Applications\<exe> registers
// it, is gone: the engine's check of that entry's program did not apply.
void AddGonePrograms(const resolve::Resolution& resolution, const resolve::RegistryRoots& roots,
                     std::vector<Remedy>& remedies) {
    for (std::size_t at = 0; at + 1 < resolution.steps.size(); ++at) {
        const resolve::Step& entry = resolution.steps[at];
        const resolve::Step& check = resolution.steps[at + 1];
        if (entry.layer != resolve::Layer::OpenWithList || !entry.applies ||
            check.layer != resolve::Layer::Applications || check.applies)
            continue;
        const std::optional<BackupKey> key = KeyOfFullPath(entry.key, roots);
        if (!key) continue;
        const resolve::RegistryKey list = resolve::RegistryKey::Open(key->root->key, key->path);
        const std::wstring exe = resolve::ReadValue(list.get(), entry.valueName).Text();
        if (exe.empty() || !StartsWithApplication(check.key, exe)) continue;
        remedies.push_back({*key, entry.valueName,
                            L"“打开方式”列表中的程序 “" + exe + L"” 已不存在：删除这一项及它在 MRUList 中的字母。",
                            true});
    }
}

std::vector<Remedy> RemediesFor(const resolve::Resolution& resolution, const resolve::RegistryRoots& roots) {
    std::vector<Remedy> remedies;
    AddMissingProgIds(resolution, roots, remedies);
    AddGonePrograms(resolution, roots, remedies);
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

// One key's remedies: its values removed, and MRUList without their letters;
// the undo puts back each value and MRUList as they are now.
void AddKeyRemedies(const BackupKey& place, const std::vector<Remedy>& remedies, const resolve::RegistryRoots& roots,
                    bool machine, FixFiles& files) {
    if (place.root == &roots.localMachine && !machine) {
        for (const Remedy& remedy : remedies)
            files.left.push_back(place.fullPath + L" 的 " + remedy.valueName +
                                 L"：位于 HKEY_LOCAL_MACHINE，需要 --machine");
        return;
    }
    const resolve::RegistryKey key = resolve::RegistryKey::Open(place.root->key, place.path);
    std::wstring fix, undo, mru = resolve::ReadValue(key.get(), kMruList).Text();
    const std::optional<std::wstring> mruEntry = key ? ReadValueEntry(key.get(), kMruList) : std::nullopt;
    bool mruChanged = false;
    std::vector<std::wstring> removed;
    for (const Remedy& remedy : remedies) {
        const std::optional<std::wstring> entry = key ? ReadValueEntry(key.get(), remedy.valueName) : std::nullopt;
        if (!entry) {
            files.left.push_back(place.fullPath + L" 的 " + remedy.valueName + L"：无法读取这个值");
            continue;
        }
        fix += L"; " + remedy.why + L"\r\n";
        undo += *entry;
        removed.push_back(remedy.valueName);
        if (remedy.listedInMru && remedy.valueName.size() == 1 && mru.find(remedy.valueName) != std::wstring::npos) {
            std::erase(mru, remedy.valueName.front());
            mruChanged = true;
        }
    }
    if (removed.empty()) return;
    const std::wstring section = L"[" + place.fullPath + L"]\r\n";
    files.fix += fix + section;
    for (const std::wstring& name : removed) files.fix += Quoted(name) + L"=-\r\n";
    if (mruChanged && mruEntry) {
        files.fix += Quoted(kMruList) + L"=" + Quoted(mru) + L"\r\n";
        undo += *mruEntry;
    }
    files.fix += L"\r\n";
    files.undo += section + undo + L"\r\n";
    files.changes += removed.size();
}

// The current user's class key of the winning ProgID, where its default
// verb's program is gone while the local machine's key of the same name,
// which it hides, runs a program that is there: removing the user's key lets
// the machine's registration open the file again. Nothing otherwise.
std::optional<BackupKey> HidingUserClass(const resolve::Resolution& resolution, const resolve::RegistryRoots& roots) {
    if (!resolution.hasWinner || resolution.progId.empty() || resolution.defaultVerb.empty()) return std::nullopt;
    const resolve::CommandProgram running = resolve::ProgramOfCommand(resolution.command);
    if (running.exists || running.onNetwork || running.runsTheFileItself || running.program.empty())
        return std::nullopt;
    const std::wstring classPath = L"Software\\Classes\\" + resolution.progId;
    const std::wstring userKey = roots.currentUser.name + L"\\" + classPath;
    const auto verb = std::find_if(resolution.verbs.begin(), resolution.verbs.end(), [&](const resolve::Verb& v) {
        return win32::SameIgnoringCase(v.name, resolution.defaultVerb);
    });
    if (verb == resolution.verbs.end() || verb->sourceKey.size() <= userKey.size() ||
        !win32::SameIgnoringCase(std::wstring_view(verb->sourceKey).substr(0, userKey.size() + 1), userKey + L"\\"))
        return std::nullopt;
    const resolve::RegistryKey machineCommand = resolve::RegistryKey::Open(
        roots.localMachine.key, classPath + L"\\shell\\" + resolution.defaultVerb + L"\\command");
    const std::wstring machineLine = resolve::ReadValue(machineCommand.get(), L"").Text();
    if (machineLine.empty() || !resolve::ProgramOfCommand(machineLine).exists) return std::nullopt;
    return BackupKey{&roots.currentUser, classPath, userKey};
}

// Removes the user's key whole; the undo writes back the whole subtree.
void AddHidingClassRemedy(const BackupKey& key, const std::wstring& progId, FixFiles& files) {
    RegFileGaps gaps;
    std::wstring subtree = RegFileOf({key}, {}, gaps);
    subtree.erase(0, std::wstring_view(kRegFileHeader).size() + 2);  // the header and the empty heading's line
    if (!gaps.absent.empty() || !gaps.unwritable.empty()) {
        files.left.push_back(key.fullPath + L"：这个键无法完整备份，不删除它");
        return;
    }
    files.fix +=
        L"; 当前用户的类键 " + progId +
        L" 要运行的程序已不存在，而它遮住的本机注册可以运行：删除当前用户的这个键，由本机注册打开文件。\r\n[-" +
        key.fullPath + L"]\r\n\r\n";
    files.undo += subtree;
    ++files.changes;
}

// A handler whose DLL is gone, not blocked yet: Explorer tries to load it
// each time it shows such a file, and fails. Listed under Shell
// Extensions\Blocked, it is not tried any more; its registration stays, so
// the undo file, or a reinstall of its program, brings it back.
struct BlockedHandler {
    std::wstring clsid;
    std::wstring why;
};

std::vector<BlockedHandler> HandlersToBlock(const std::vector<resolve::Resolution>& resolutions,
                                            const resolve::RegistryRoots& roots) {
    std::vector<BlockedHandler> blocks;
    std::set<std::wstring, win32::LessIgnoringCase> seen;
    resolve::HandlerCatalog catalog(roots);
    for (const resolve::Resolution& resolution : resolutions) {
        for (const resolve::ShellHandler& handler : catalog.ListFor(resolution)) {
            const bool dllMissing =
                std::any_of(handler.problems.begin(), handler.problems.end(), [](const resolve::Problem& problem) {
                    return problem.kind == resolve::ProblemKind::HandlerDllMissing;
                });
            if (!dllMissing || handler.blocked || handler.clsid.empty() || !seen.insert(handler.clsid).second) continue;
            const std::wstring dll = handler.native.dllPath.empty() ? L"（未指定）" : handler.native.dllPath;
            blocks.push_back({handler.clsid, L"外壳扩展 “" + handler.name + L"”（" +
                                                 resolve::HandlerKindName(handler.kind) + L"）的 DLL “" + dll +
                                                 L"” 不存在：把它的类 " + handler.clsid +
                                                 L" 列入 Shell Extensions\\Blocked，资源管理器不再尝试加载它；"
                                                 L"它的注册保持不变。"});
        }
    }
    return blocks;
}

// The highest key of the path below the root that does not exist: the one
// an import of the path creates, with everything below it.
std::wstring FirstMissingKey(const resolve::RegistryRoot& root, const std::wstring& path) {
    for (std::size_t end = path.find(L'\\'); end != std::wstring::npos; end = path.find(L'\\', end + 1))
        if (!resolve::RegistryKey::Open(root.key, path.substr(0, end))) return path.substr(0, end);
    return path;
}

// The blocks go under the current user's Blocked key, or with machine under
// the local machine's, for every user. The undo takes each value out again,
// or writes back one that was there; a Blocked key the fix created goes
// with it.
void AddHandlerBlocks(const std::vector<BlockedHandler>& blocks, const resolve::RegistryRoots& roots, bool machine,
                      FixFiles& files) {
    if (blocks.empty()) return;
    const resolve::RegistryRoot& root = machine ? roots.localMachine : roots.currentUser;
    const std::wstring fullPath = root.name + L"\\" + resolve::kBlockedHandlersPath;
    const resolve::RegistryKey key = resolve::RegistryKey::Open(root.key, resolve::kBlockedHandlersPath);
    std::wstring fix, undo;
    for (const BlockedHandler& block : blocks) {
        fix += L"; " + block.why + L"\r\n";
        const std::optional<std::wstring> entry = key ? ReadValueEntry(key.get(), block.clsid) : std::nullopt;
        undo += entry ? *entry : Quoted(block.clsid) + L"=-\r\n";
    }
    files.fix += fix + L"[" + fullPath + L"]\r\n";
    for (const BlockedHandler& block : blocks) files.fix += Quoted(block.clsid) + L"=\"\"\r\n";
    files.fix += L"\r\n";
    files.undo += key ? L"[" + fullPath + L"]\r\n" + undo + L"\r\n"
                      : L"; 修复之前没有这个键：删除修复创建的键。\r\n[-" + root.name + L"\\" +
                            FirstMissingKey(root, resolve::kBlockedHandlersPath) + L"]\r\n\r\n";
    files.changes += blocks.size();
}

}  // namespace

FixFiles FixFilesFor(const std::vector<resolve::Resolution>& resolutions, const resolve::RegistryRoots& roots,
                     bool machine, const std::wstring& what) {
    FixFiles files;
    files.fix = Heading(L"Brisvane 修复", what) +
                L"; 用 reg import 导入此文件即应用修复；同名的 .undo.reg 文件写回修复更改的一切。\r\n"
                L"; 不修改任何用户选择（UserChoice）：Windows 会重置不是它自己写入的选择。\r\n\r\n";
    files.undo = Heading(L"Brisvane 撤销修复", what) + L"; 用 reg import 导入此文件即写回修复之前的值。\r\n\r\n";
    // The remedies by key, each value once, in the order they were found.
    std::vector<std::pair<BackupKey, std::vector<Remedy>>> byKey;
    std::set<std::wstring, win32::LessIgnoringCase> seen;
    for (const resolve::Resolution& resolution : resolutions) {
        for (Remedy& remedy : RemediesFor(resolution, roots)) {
            if (!seen.insert(remedy.key.fullPath + L"\n" + remedy.valueName).second) continue;
            auto group = std::find_if(byKey.begin(), byKey.end(), [&](const auto& g) {
                return win32::SameIgnoringCase(g.first.fullPath, remedy.key.fullPath);
            });
            if (group == byKey.end()) group = byKey.insert(byKey.end(), {remedy.key, {}});
            group->second.push_back(std::move(remedy));
        }
    }
    for (const auto& [place, remedies] : byKey) AddKeyRemedies(place, remedies, roots, machine, files);
    std::set<std::wstring, win32::LessIgnoringCase> removedKeys;
    for (const resolve::Resolution& resolution : resolutions)
        if (const std::optional<BackupKey> hiding = HidingUserClass(resolution, roots))
            if (removedKeys.insert(hiding->fullPath).second) AddHidingClassRemedy(*hiding, resolution.progId, files);
    AddHandlerBlocks(HandlersToBlock(resolutions, roots), roots, machine, files);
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
