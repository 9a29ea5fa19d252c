#include "resolve/handlers.h"

#include <algorithm>
#include <exception>
#include <new>
#include <set>

#include "resolve/handler_reader.h"
#include "win32/debug_trace.h"

namespace resolve {
namespace {

using detail::HandlerReader;

constexpr wchar_t kOverlaysPath[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";
constexpr std::size_t kMaxClassKeys = 1'000'000;
constexpr std::size_t kMaxOverlays = 1024;

struct KindNames {
    HandlerKind kind;
    const wchar_t* name;
    const wchar_t* id;
};
constexpr KindNames kKindNames[] = {
    {HandlerKind::ContextMenu, L"上下文菜单", L"context-menu"},
    {HandlerKind::PropertySheet, L"属性页", L"property-sheet"},
    {HandlerKind::DragDrop, L"拖放菜单", L"drag-drop"},
    {HandlerKind::CopyHook, L"复制挂钩", L"copy-hook"},
    {HandlerKind::Icon, L"图标", L"icon"},
    {HandlerKind::Data, L"数据对象", L"data"},
    {HandlerKind::Drop, L"放置目标", L"drop"},
    {HandlerKind::InfoTip, L"信息提示", L"info-tip"},
    {HandlerKind::Thumbnail, L"缩略图", L"thumbnail"},
    {HandlerKind::Preview, L"预览", L"preview"},
    {HandlerKind::ExtractImage, L"缩略图（IExtractImage）", L"extract-image"},
    {HandlerKind::Property, L"属性处理程序", L"property"},
    {HandlerKind::IconOverlay, L"覆盖图标", L"icon-overlay"},
};

const KindNames* NamesOf(HandlerKind kind) {
    for (const KindNames& names : kKindNames)
        if (names.kind == kind) return &names;
    return nullptr;
}

// A fault on a hostile registry ends the listing, not the program.
template <typename Fill>
void Guarded(const wchar_t* what, Fill fill) {
    try {
        fill();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& failure) {
        win32::TraceSwallowed(what, failure);
    }
}

// Every class key either hive's Software\Classes holds, each name once, the
// current user's first.
std::vector<std::wstring> ClassKeyNames(const RegistryRoots& roots) {
    std::vector<std::wstring> names;
    std::set<std::wstring, win32::LessIgnoringCase> seen;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const RegistryKey classes = RegistryKey::Open(root->key, L"Software\\Classes");
        if (!classes) continue;
        for (std::wstring& name : SubkeyNames(classes.get(), kMaxClassKeys))
            if (seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

std::wstring HandlerKindName(HandlerKind kind) {
    const KindNames* names = NamesOf(kind);
    return names ? names->name : L"";
}

std::wstring HandlerKindId(HandlerKind kind) {
    const KindNames* names = NamesOf(kind);
    return names ? names->id : L"unknown";
}

bool HandlerLoads(const ShellHandler& handler) {
    return !handler.blocked && handler.native.registered && !handler.native.dll.empty() &&
           handler.native.presence != FilePresence::Missing;
}

std::wstring HandlerDllText(const HandlerServer& server) {
    if (!server.registered) return L"";
    if (server.dllPath.empty()) return server.dll;
    switch (server.presence) {
        case FilePresence::Missing:
            return server.dllPath + L"（不存在）";
        case FilePresence::OnNetwork:
            return server.dllPath + L"（" + kNotCheckedOnNetwork + L"）";
        default:
            return server.dllPath;
    }
}

std::wstring HandlerProblemsText(const ShellHandler& handler) {
    std::wstring text;
    for (const Problem& problem : handler.problems)
        text += (text.empty() ? L"" : L"；") + SeverityLabel(problem.severity) + problem.text;
    return text;
}

namespace {

// The type's or link's class keys, in the order Explorer reads them.
void ReadTypeHandlers(HandlerReader& reader, const Resolution& resolution, std::vector<ShellHandler>& handlers) {
    if (!resolution.protocol.empty()) {
        reader.ReadClass(resolution.protocol, Layer::ProtocolKey, handlers);
        if (resolution.hasWinner && !SameRegistryName(resolution.progId, resolution.protocol))
            reader.ReadClass(resolution.progId, Layer::ProgId, handlers);
        return;
    }
    if (resolution.extension.empty() || resolution.extension.find(L'\\') != std::wstring::npos) return;
    reader.ReadClass(resolution.extension, Layer::ExtensionKey, handlers);
    if (resolution.hasWinner)
        reader.ReadClass(resolution.progId, resolution.progIdSource == Layer::Unknown ? Layer::Unknown : Layer::ProgId,
                         handlers);
    reader.ReadClass(L"SystemFileAssociations\\" + resolution.extension, Layer::SystemFileAssociations, handlers);
    if (!resolution.perceivedType.empty() && resolution.perceivedType.find(L'\\') == std::wstring::npos)
        reader.ReadClass(L"SystemFileAssociations\\" + resolution.perceivedType, Layer::PerceivedSystemFileAssociations,
                         handlers);
    reader.ReadClass(L"*", Layer::AllFiles, handlers);
    reader.ReadClass(L"AllFilesystemObjects", Layer::AllFilesystemObjects, handlers);
    reader.ReadPropertyHandler(resolution.extension, std::nullopt, handlers);
}

}  // namespace

std::vector<ShellHandler> ListHandlers(const Resolution& resolution, const RegistryRoots& roots) {
    HandlerCatalog catalog(roots);
    return catalog.ListFor(resolution);
}

HandlerCatalog::HandlerCatalog(const RegistryRoots& roots) : reader_(std::make_unique<HandlerReader>(roots)) {}
HandlerCatalog::~HandlerCatalog() = default;

std::vector<ShellHandler> HandlerCatalog::ListFor(const Resolution& resolution) {
    std::vector<ShellHandler> handlers;
    Guarded(L"listing a type's shell extension handlers", [&] { ReadTypeHandlers(*reader_, resolution, handlers); });
    return handlers;
}

std::vector<ShellHandler> ListAllHandlers(const RegistryRoots& roots) {
    std::vector<ShellHandler> handlers;
    Guarded(L"listing every shell extension handler", [&] {
        HandlerReader reader(roots);
        const ClassesView& view = reader.view();
        for (const std::wstring& name : ClassKeyNames(roots)) {
            // The CLSIDs' own keys hang nothing on a type.
            if (SameRegistryName(name, L"CLSID") || SameRegistryName(name, L"WOW6432Node")) continue;
            if (SameRegistryName(name, L"SystemFileAssociations")) {
                bool more = false;
                for (const std::wstring& type : view.SubkeyNames(name, kMaxClassKeys, &more))
                    reader.ReadClass(name + L"\\" + type, std::nullopt, handlers);
                continue;
            }
            reader.ReadClass(name, std::nullopt, handlers);
            if (SameRegistryName(name, L"Directory"))
                reader.ReadClass(L"Directory\\Background", std::nullopt, handlers);
        }
        const RegistryKey properties = RegistryKey::Open(
            roots.localMachine.key, L"Software\\Microsoft\\Windows\\CurrentVersion\\PropertySystem\\PropertyHandlers");
        if (properties)
            for (const std::wstring& extension : SubkeyNames(properties.get(), kMaxClassKeys))
                reader.ReadPropertyHandler(extension, std::nullopt, handlers);
    });
    return handlers;
}

std::vector<OverlayIdentifier> ListOverlayIdentifiers(const RegistryRoots& roots) {
    std::vector<OverlayIdentifier> overlays;
    Guarded(L"listing the overlay icon identifiers", [&] {
        const RegistryKey key = RegistryKey::Open(roots.localMachine.key, kOverlaysPath);
        if (!key) return;
        std::vector<std::wstring> names = SubkeyNames(key.get(), kMaxOverlays);
        // Explorer takes them in the order of their names, which is why
        // sync programs lead theirs with spaces.
        std::sort(names.begin(), names.end(), win32::LessIgnoringCase{});
        HandlerReader reader(roots);
        const std::wstring shown = roots.localMachine.name + L"\\" + kOverlaysPath + L"\\";
        for (const std::wstring& name : names) {
            const RegistryKey overlay = RegistryKey::Open(key.get(), name);
            const std::wstring clsid = win32::Trimmed(ReadValue(overlay.get(), L"").Text());
            OverlayIdentifier entry;
            entry.name = name;
            entry.key = shown + name;
            entry.position = static_cast<int>(overlays.size()) + 1;
            entry.shown = entry.position <= kOverlaySlots;
            entry.handler = reader.Resolved(HandlerKind::IconOverlay, name, clsid, entry.key);
            overlays.push_back(std::move(entry));
        }
    });
    return overlays;
}

}  // namespace resolve
