// The names the user and scripts read for layers and problems.
#include "resolve/resolution.h"

namespace resolve {

RegistryRoots MachineRoots() {
    return {{HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"}, {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"}};
}

std::wstring LayerName(Layer layer) {
    switch (layer) {
        case Layer::UserChoiceLatest:
            return L"用户选择（最新）";
        case Layer::UserChoice:
            return L"用户选择";
        case Layer::OpenWithProgids:
            return L"打开方式 ProgID";
        case Layer::OpenWithList:
            return L"打开方式列表";
        case Layer::ExtensionKey:
            return L"扩展名键";
        case Layer::CurVer:
            return L"当前版本 (CurVer)";
        case Layer::ProgId:
            return L"ProgID";
        case Layer::SystemFileAssociations:
            return L"系统文件关联（扩展名）";
        case Layer::PerceivedSystemFileAssociations:
            return L"系统文件关联（感知类型）";
        case Layer::AllFiles:
            return L"所有文件 (*)";
        case Layer::AllFilesystemObjects:
            return L"所有文件系统对象";
        case Layer::Applications:
            return L"应用程序 (Applications)";
        case Layer::Unknown:
            return L"未知类型 (Unknown)";
        case Layer::ProtocolKey:
            return L"链接协议键";
        case Layer::Capabilities:
            return L"程序功能 (Capabilities)";
        case Layer::Clients:
            return L"客户端 (Clients)";
    }
    return L"?";
}

std::wstring LayerId(Layer layer) {
    switch (layer) {
        case Layer::UserChoiceLatest:
            return L"user-choice-latest";
        case Layer::UserChoice:
            return L"user-choice";
        case Layer::OpenWithProgids:
            return L"open-with-progids";
        case Layer::OpenWithList:
            return L"open-with-list";
        case Layer::ExtensionKey:
            return L"extension-key";
        case Layer::CurVer:
            return L"curver";
        case Layer::ProgId:
            return L"progid";
        case Layer::SystemFileAssociations:
            return L"system-file-associations";
        case Layer::PerceivedSystemFileAssociations:
            return L"perceived-system-file-associations";
        case Layer::AllFiles:
            return L"all-files";
        case Layer::AllFilesystemObjects:
            return L"all-filesystem-objects";
        case Layer::Applications:
            return L"applications";
        case Layer::Unknown:
            return L"unknown";
        case Layer::ProtocolKey:
            return L"protocol-key";
        case Layer::Capabilities:
            return L"capabilities";
        case Layer::Clients:
            return L"clients";
    }
    return L"unknown";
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
            return Severity::Warning;
        default:
            return Severity::Error;
    }
}

std::wstring SeverityId(Severity severity) { return severity == Severity::Warning ? L"warning" : L"error"; }

std::wstring SeverityLabel(Severity severity) { return severity == Severity::Warning ? L"警告：" : L"错误："; }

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
