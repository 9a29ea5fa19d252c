// The names the user and scripts read for layers and problems.
#include "resolve/resolution.h"

#include <iterator>

namespace resolve {

RegistryRoots MachineRoots() {
    return {{HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"}, {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"}};
}

namespace {

// Each layer's name for the user and its stable id for scripts, one row per
// layer in the order of the enumeration.
struct LayerNames {
    Layer layer;
    const wchar_t* name;
    const wchar_t* id;
};
constexpr LayerNames kLayerNames[] = {
    {Layer::UserChoiceLatest, L"用户选择（最新）", L"user-choice-latest"},
    {Layer::UserChoice, L"用户选择", L"user-choice"},
    {Layer::OpenWithProgids, L"打开方式 ProgID", L"open-with-progids"},
    {Layer::OpenWithList, L"打开方式列表", L"open-with-list"},
    {Layer::ExtensionKey, L"扩展名键", L"extension-key"},
    {Layer::CurVer, L"当前版本 (CurVer)", L"curver"},
    {Layer::ProgId, L"ProgID", L"progid"},
    {Layer::SystemFileAssociations, L"系统文件关联（扩展名）", L"system-file-associations"},
    {Layer::PerceivedSystemFileAssociations, L"系统文件关联（感知类型）", L"perceived-system-file-associations"},
    {Layer::AllFiles, L"所有文件 (*)", L"all-files"},
    {Layer::AllFilesystemObjects, L"所有文件系统对象", L"all-filesystem-objects"},
    {Layer::Applications, L"应用程序 (Applications)", L"applications"},
    {Layer::Unknown, L"未知类型 (Unknown)", L"unknown"},
    {Layer::ProtocolKey, L"链接协议键", L"protocol-key"},
    {Layer::Capabilities, L"程序功能 (Capabilities)", L"capabilities"},
    {Layer::Clients, L"客户端 (Clients)", L"clients"},
};

constexpr bool EveryLayerHasItsRow() {
    for (std::size_t row = 0; row < std::size(kLayerNames); ++row)
        if (static_cast<std::size_t>(kLayerNames[row].layer) != row) return false;
    return std::size(kLayerNames) == static_cast<std::size_t>(Layer::Clients) + 1;
}
static_assert(EveryLayerHasItsRow(), "kLayerNames holds one row per Layer, in the enumeration's order");

const LayerNames* NamesOf(Layer layer) {
    const auto row = static_cast<std::size_t>(layer);
    return row < std::size(kLayerNames) ? &kLayerNames[row] : nullptr;
}

}  // namespace

std::wstring LayerName(Layer layer) {
    const LayerNames* names = NamesOf(layer);
    return names ? names->name : L"?";
}

std::wstring LayerId(Layer layer) {
    const LayerNames* names = NamesOf(layer);
    return names ? names->id : L"unknown";
}

std::wstring ProblemKindId(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::ProgIdNotRegistered:
            return L"progid-not-registered";
        case ProblemKind::UserChoiceNotRegistered:
            return L"user-choice-not-registered";
        case ProblemKind::ProgramMissing:
            return L"program-missing";
        case ProblemKind::IconFileMissing:
            return L"icon-file-missing";
        case ProblemKind::CurVerLoop:
            return L"curver-loop";
        case ProblemKind::OpenWithProgIdMissing:
            return L"open-with-progid-missing";
        case ProblemKind::ApplicationProgramMissing:
            return L"application-program-missing";
        case ProblemKind::UserChoiceWithoutHash:
            return L"user-choice-without-hash";
        case ProblemKind::UnquotedProgramPath:
            return L"unquoted-program-path";
        case ProblemKind::UnquotedFileArgument:
            return L"unquoted-file-argument";
        case ProblemKind::OpenWithProgramMissing:
            return L"open-with-program-missing";
        case ProblemKind::CurVerChainTooLong:
            return L"curver-chain-too-long";
        case ProblemKind::NotUrlProtocol:
            return L"not-url-protocol";
        case ProblemKind::CapabilityProgIdMissing:
            return L"capability-progid-missing";
        case ProblemKind::CapabilitiesMissing:
            return L"capabilities-missing";
        case ProblemKind::HandlerClassNotRegistered:
            return L"handler-class-not-registered";
        case ProblemKind::HandlerDllMissing:
            return L"handler-dll-missing";
        case ProblemKind::HandlerOnly32Bit:
            return L"handler-32-bit-only";
        case ProblemKind::HandlerBlocked:
            return L"handler-blocked";
    }
    return L"unknown";
}

Severity SeverityOf(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::IconFileMissing:
        case ProblemKind::OpenWithProgIdMissing:
        case ProblemKind::UnquotedProgramPath:
        case ProblemKind::UnquotedFileArgument:
        case ProblemKind::OpenWithProgramMissing:
        case ProblemKind::CurVerChainTooLong:
        case ProblemKind::CapabilityProgIdMissing:
        case ProblemKind::HandlerClassNotRegistered:
        case ProblemKind::HandlerOnly32Bit:
            return Severity::Warning;
        case ProblemKind::HandlerBlocked:
            return Severity::Note;
        default:
            return Severity::Error;
    }
}

std::wstring SeverityId(Severity severity) {
    switch (severity) {
        case Severity::Warning:
            return L"warning";
        case Severity::Note:
            return L"note";
        default:
            return L"error";
    }
}

std::wstring SeverityLabel(Severity severity) {
    switch (severity) {
        case Severity::Warning:
            return L"警告：";
        case Severity::Note:
            return L"提示：";
        default:
            return L"错误：";
    }
}

std::wstring VerbFlagsText(const VerbFlags& flags) {
    std::wstring text;
    const auto add = [&text](bool set, const wchar_t* name) {
        if (!set) return;
        if (!text.empty()) text += L" ";
        text += name;
    };
    add(flags.extended, L"Extended");
    add(flags.programmaticAccessOnly, L"ProgrammaticAccessOnly");
    add(flags.neverDefault, L"NeverDefault");
    add(flags.onlyInBrowserWindow, L"OnlyInBrowserWindow");
    add(!flags.commandStateHandler.empty(), L"CommandStateHandler");
    return text;
}

// NeverDefault says so; a verb never shown in a menu can't be its default either.
bool CanBeDefault(const Verb& verb) { return !verb.flags.neverDefault && !verb.flags.programmaticAccessOnly; }

}  // namespace resolve
