#include "resolve/handler_reader.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "resolve/texts.h"

namespace resolve::detail {
namespace {

constexpr wchar_t kPropertyHandlersPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\PropertySystem\\PropertyHandlers";
// The 32-bit view of the class root on 64-bit Windows, where KEY_WOW64_32KEY
// leads: read by its path so that both hives' keys are seen the same way.
constexpr wchar_t kWow32Classes[] = L"WOW6432Node\\";
constexpr std::size_t kMaxBlocked = 4096;

// The kinds a class key's shellex holds, as their subkey names.
struct KindKey {
    HandlerKind kind;
    const wchar_t* key;
    bool list;  // a key of named handlers rather than one handler
};
constexpr KindKey kKindKeys[] = {
    {HandlerKind::ContextMenu, L"ContextMenuHandlers", true},
    {HandlerKind::PropertySheet, L"PropertySheetHandlers", true},
    {HandlerKind::DragDrop, L"DragDropHandlers", true},
    {HandlerKind::CopyHook, L"CopyHookHandlers", true},
    {HandlerKind::Icon, L"IconHandler", false},
    {HandlerKind::Data, L"DataHandler", false},
    {HandlerKind::Drop, L"DropHandler", false},
    {HandlerKind::InfoTip, L"{00021500-0000-0000-C000-000000000046}", false},
    {HandlerKind::Thumbnail, L"{e357fccd-a995-4576-b01f-234630154e96}", false},
    {HandlerKind::Preview, L"{8895b1c6-b41f-4c1c-a562-0d564250836f}", false},
    {HandlerKind::ExtractImage, L"{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}", false},
};

// "{01234567-89ab-cdef-0123-456789abcdef}".
bool IsClsidSpelling(const std::wstring& text) {
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}') return false;
    for (std::size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != L'-' : !(text[i] < 0x80 && std::iswxdigit(text[i]))) return false;
    }
    return true;
}

std::wstring Folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t folder[MAX_PATH]{};
    const UINT length = get(folder, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::wstring() : std::wstring(folder, length);
}

bool StartsWithFolder(const std::wstring& path, const std::wstring& folder) {
    return !folder.empty() && path.size() > folder.size() &&
           win32::SameIgnoringCase(std::wstring_view(path).substr(0, folder.size()), folder) &&
           (path[folder.size()] == L'\\' || path[folder.size()] == L'/');
}

// Where the loader finds the DLL. A bare name is searched, as Explorer's
// loader does, in the system folder and then the Windows folder (Explorer's
// own folder); a 32-bit program's system folder is SysWOW64, which file
// system redirection puts in place of System32.
std::wstring DllPath(const std::wstring& stored, bool wow32) {
    std::wstring path = win32::Trimmed(ExpandEnvironment(win32::Trimmed(stored)));
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    if (path.empty()) return path;
    const std::wstring system = Folder(GetSystemDirectoryW);
    std::wstring wowSystem = wow32 ? Folder(GetSystemWow64DirectoryW) : std::wstring();
    if (wowSystem.empty()) wowSystem = system;  // 32-bit Windows: one system folder
    const std::wstring& ownSystem = wow32 ? wowSystem : system;
    if (path.find_first_of(L"\\/:") == std::wstring::npos) {
        const std::wstring inSystem = ownSystem + L"\\" + path;
        if (ownSystem.empty() || CheckFile(inSystem) == FilePresence::Present) return inSystem;
        const std::wstring windows = Folder(GetWindowsDirectoryW);
        const std::wstring inWindows = windows + L"\\" + path;
        return !windows.empty() && CheckFile(inWindows) == FilePresence::Present ? inWindows : inSystem;
    }
    if (wow32 && StartsWithFolder(path, system)) return wowSystem + path.substr(system.size());
    return path;
}

}  // namespace

HandlerReader::HandlerReader(const RegistryRoots& roots) : roots_(roots), view_(roots) {
    ReadBlocked(roots.currentUser);
    ReadBlocked(roots.localMachine);
}

void HandlerReader::ReadBlocked(const RegistryRoot& root) {
    const RegistryKey key = RegistryKey::Open(root.key, kBlockedHandlersPath);
    if (!key) return;
    for (std::wstring& name : ValueNames(key.get(), kMaxBlocked)) blocked_.insert(std::move(name));
}

// A key of the merged view below one already open. Where the parent came
// from the local machine, the current user has no key of the parent's path,
// so none of the child's either: the child is opened below the parent alone,
// one request instead of two.
ClassKey HandlerReader::OpenBelow(const ClassKey& parent, const std::wstring& parentPath,
                                  const std::wstring& name) const {
    if (!parent) return {};
    if (parent.fromUser) return view_.Open(parentPath + L"\\" + name);
    ClassKey child;
    child.key = RegistryKey::Open(parent.key.get(), name);
    child.fullPath = parent.fullPath + L"\\" + name;
    return child;
}

// The subkeys of a merged key: both hives' where the current user has it,
// the machine's alone otherwise.
std::vector<std::wstring> HandlerReader::NamesBelow(const ClassKey& key, const std::wstring& path) const {
    if (!key) return {};
    if (!key.fromUser) return SubkeyNames(key.key.get(), kMaxHandlersPerList);
    bool more = false;
    return view_.SubkeyNames(path, kMaxHandlersPerList, &more);
}

void HandlerReader::ReadClass(const std::wstring& classPath, std::optional<Layer> layer,
                              std::vector<ShellHandler>& into) {
    const std::wstring shellexPath = classPath + L"\\shellex";
    const ClassKey shellex = view_.Open(shellexPath);
    const std::vector<std::wstring> present = NamesBelow(shellex, shellexPath);
    if (present.empty()) return;
    const std::size_t first = into.size();
    for (const KindKey& kind : kKindKeys) {
        const auto found = std::find_if(present.begin(), present.end(),
                                        [&kind](const std::wstring& name) { return SameRegistryName(name, kind.key); });
        if (found == present.end()) continue;
        const ClassKey key = OpenBelow(shellex, shellexPath, kind.key);
        const std::wstring path = shellexPath + L"\\" + kind.key;
        if (kind.list)
            ReadList(kind.kind, key, path, into);
        else if (key)
            into.push_back(
                Resolved(kind.kind, *found, win32::Trimmed(ReadValue(key.key.get(), L"").Text()), key.fullPath));
    }
    for (std::size_t i = first; i < into.size(); ++i) {
        into[i].hangsOn = classPath;
        into[i].layer = layer;
    }
}

void HandlerReader::ReadList(HandlerKind kind, const ClassKey& list, const std::wstring& listPath,
                             std::vector<ShellHandler>& into) {
    for (const std::wstring& name : NamesBelow(list, listPath)) {
        const ClassKey key = OpenBelow(list, listPath, name);
        std::wstring clsid = win32::Trimmed(ReadValue(key.key.get(), L"").Text());
        // The documented form puts the CLSID in the default value; many
        // handlers name their key by the CLSID and leave the value empty.
        if (clsid.empty() && IsClsidSpelling(name)) clsid = name;
        into.push_back(Resolved(kind, name, clsid, key.fullPath));
    }
}

void HandlerReader::ReadPropertyHandler(const std::wstring& extension, std::optional<Layer> layer,
                                        std::vector<ShellHandler>& into) {
    if (extension.empty() || extension.find(L'\\') != std::wstring::npos) return;
    const RegistryKey key =
        RegistryKey::Open(roots_.localMachine.key, std::wstring(kPropertyHandlersPath) + L"\\" + extension);
    if (!key) return;
    const std::wstring clsid = win32::Trimmed(ReadValue(key.get(), L"").Text());
    ShellHandler handler = Resolved(HandlerKind::Property, extension, clsid,
                                    roots_.localMachine.name + L"\\" + kPropertyHandlersPath + L"\\" + extension);
    handler.hangsOn = extension;
    handler.layer = layer;
    into.push_back(std::move(handler));
}

HandlerServer HandlerReader::ReadServer(const std::wstring& classPath, bool wow32, std::wstring& displayName) const {
    HandlerServer server;
    const ClassKey classKey = view_.Open(classPath);
    if (!classKey) return server;
    server.registered = true;
    if (displayName.empty()) displayName = ResolveIndirect(ReadValue(classKey.key.get(), L"").Text());
    const ClassKey inproc = OpenBelow(classKey, classPath, L"InprocServer32");
    if (!inproc) return server;
    server.key = inproc.fullPath;
    server.dll = ReadValue(inproc.key.get(), L"").Text();
    server.threadingModel = ReadValue(inproc.key.get(), L"ThreadingModel").Text();
    server.dllPath = DllPath(server.dll, wow32);
    server.presence = server.dllPath.empty() ? FilePresence::Missing : CheckFile(server.dllPath);
    return server;
}

const HandlerReader::ClassInfo& HandlerReader::Lookup(const std::wstring& clsid) {
    const auto known = classes_.find(clsid);
    if (known != classes_.end()) return known->second;
    ClassInfo info;
    // A name with a backslash would reach some other key.
    if (!clsid.empty() && clsid.find(L'\\') == std::wstring::npos) {
        const std::wstring path = L"CLSID\\" + clsid;
        info.native = ReadServer(path, false, info.displayName);
        info.wow32 = ReadServer(kWow32Classes + path, true, info.displayName);
    }
    return classes_.emplace(clsid, std::move(info)).first->second;
}

ShellHandler HandlerReader::Resolved(HandlerKind kind, const std::wstring& name, const std::wstring& clsid,
                                     const std::wstring& key) {
    ShellHandler handler;
    handler.kind = kind;
    handler.name = name;
    handler.clsid = clsid;
    handler.key = key;
    const ClassInfo& info = Lookup(clsid);
    handler.native = info.native;
    handler.wow32 = info.wow32;
    handler.displayName = info.displayName;
    handler.blocked = !clsid.empty() && blocked_.count(clsid) > 0;
    AddProblems(handler);
    return handler;
}

void HandlerReader::AddProblems(ShellHandler& handler) {
    const std::wstring who = L"外壳扩展 " + Quoted(handler.name) + L"（" + HandlerKindName(handler.kind) + L"）";
    // Explorer never loads a blocked class: what would keep it from loading
    // harms nothing then, and is only noted. Blocking is how a fix file
    // mends a handler whose DLL is gone.
    const auto add = [&handler](ProblemKind kind, const std::wstring& subject, std::wstring text) {
        const Severity severity = handler.blocked ? Severity::Note : SeverityOf(kind);
        handler.problems.push_back(Problem{kind, std::move(text), subject, severity});
    };
    if (handler.clsid.empty()) {
        add(ProblemKind::HandlerClassNotRegistered, handler.key, who + L"没有给出 CLSID（" + handler.key + L"）。");
    } else if (!handler.native.registered && handler.wow32.registered) {
        add(ProblemKind::HandlerOnly32Bit, handler.clsid,
            who + L"的类 " + handler.clsid + L" 只在 32 位视图（WOW6432Node）中注册，64 位的资源管理器不会加载它。");
    } else if (!handler.native.registered) {
        add(ProblemKind::HandlerClassNotRegistered, handler.clsid,
            who + L"指定的类 " + handler.clsid + L" 没有注册（" + handler.key + L"）。");
    } else if (handler.native.key.empty() || handler.native.dll.empty()) {
        add(ProblemKind::HandlerDllMissing, handler.clsid,
            who + L"的类 " + handler.clsid + L" 没有 InprocServer32 指定的 DLL。");
    } else if (handler.native.presence == FilePresence::Missing) {
        add(ProblemKind::HandlerDllMissing, handler.native.dllPath,
            who + L"的 DLL " + Quoted(handler.native.dllPath) + L" 不存在（" + handler.native.key + L"）。");
    }
    if (handler.blocked)
        add(ProblemKind::HandlerBlocked, handler.clsid,
            who + L"的类 " + handler.clsid + L" 列在 Shell Extensions\\Blocked 中，资源管理器不加载它。");
}

}  // namespace resolve::detail
