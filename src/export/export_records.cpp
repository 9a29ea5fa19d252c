#include "export/export_records.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "resolve/program_names.h"
#include "resolve/protocol.h"

namespace exports {
namespace {

std::wstring ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1]{};
    DWORD size = ARRAYSIZE(name);
    return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
}

std::wstring UserName() {
    wchar_t name[257]{};
    DWORD size = ARRAYSIZE(name);
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

std::wstring UtcNow() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    wchar_t text[32]{};
    std::swprintf(text, ARRAYSIZE(text), L"%04u-%02u-%02uT%02u:%02u:%02uZ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

}  // namespace

ExportHeader ThisMachineHeader() { return {ComputerName(), UserName(), UtcNow()}; }

std::wstring ShellTypeName(const std::wstring& extension) {
    SHFILEINFOW info{};
    const UINT flags = SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME;
    if (SHGetFileInfoW(extension.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags) == 0) return {};
    return info.szTypeName;
}

ExportRecord RecordFrom(const resolve::Resolution& resolution, const std::wstring& typeName,
                        const std::vector<resolve::ShellHandler>& handlers) {
    ExportRecord record;
    record.extension = resolution.extension;
    record.protocol = resolution.protocol;
    record.typeName = typeName;
    record.className = resolution.className;
    record.contentType = resolution.contentType;
    record.perceivedType = resolution.perceivedType;
    record.defaultIcon = resolution.defaultIcon;
    record.defaultVerb = resolution.defaultVerb;
    for (const resolve::Verb& verb : resolution.verbs)
        record.verbs.push_back({verb.name, verb.caption, verb.command, resolve::LayerId(verb.source)});
    if (resolution.hasWinner) {
        record.effective = {resolution.progId, resolve::LayerId(resolution.progIdSource), resolution.command,
                            resolution.executable, resolution.application};
    }
    for (const resolve::Problem& problem : resolution.problems)
        record.problems.push_back({resolve::ProblemKindId(problem.kind), resolve::SeverityId(problem.severity),
                                   problem.subject, problem.text});
    for (const resolve::ShellHandler& handler : handlers) {
        std::wstring problems;
        for (const resolve::Problem& problem : handler.problems)
            problems += (problems.empty() ? L"" : L" ") + resolve::ProblemKindId(problem.kind);
        record.handlers.push_back({resolve::HandlerKindId(handler.kind), handler.hangsOn, handler.name, handler.clsid,
                                   handler.native.dllPath, handler.native.threadingModel, handler.displayName,
                                   problems});
    }
    return record;
}

ExportApplication ApplicationFrom(const resolve::RegisteredApplication& application) {
    ExportApplication exported{application.name,
                               application.hive,
                               application.ShownName(),
                               application.description,
                               application.icon,
                               application.capabilitiesPath,
                               {},
                               {}};
    for (const resolve::Problem& problem : application.problems)
        exported.problems += (exported.problems.empty() ? L"" : L" ") + resolve::ProblemKindId(problem.kind);
    for (const resolve::ClaimedType& type : application.types)
        exported.types.push_back({type.name, type.progId, type.holder,
                                  type.holder.empty() ? L"" : resolve::LayerId(type.holderSource),
                                  type.holderApplication});
    return exported;
}

ExportDocument CollectExport(const resolve::RegistryRoots& roots) { return CollectExport(roots, nullptr); }

ExportDocument CollectExport(const resolve::RegistryRoots& roots, const ExportProgress& progress) {
    ExportDocument document;
    document.header = ThisMachineHeader();
    const std::vector<std::wstring> extensions = resolve::ListExtensions(roots);
    const std::vector<std::wstring> schemes = resolve::ListProtocols(roots);
    const std::size_t total = extensions.size() + schemes.size();
    document.records.reserve(extensions.size());
    document.protocols.reserve(schemes.size());
    resolve::ProgramNames names;
    resolve::HandlerCatalog handlers(roots);
    for (const std::wstring& extension : extensions) {
        const resolve::Resolution resolution = resolve::Explain(extension, roots, names);
        document.records.push_back(RecordFrom(resolution, ShellTypeName(extension), handlers.ListFor(resolution)));
        if (progress && !progress(document.records.size(), total)) return document;
    }
    for (const std::wstring& scheme : schemes) {
        const resolve::Resolution resolution = resolve::ExplainProtocol(scheme, roots, names);
        document.protocols.push_back(RecordFrom(resolution, resolution.friendlyTypeName));
        if (progress && !progress(document.records.size() + document.protocols.size(), total)) return document;
    }
    for (const resolve::RegisteredApplication& application : resolve::ListRegisteredApplications(roots))
        document.applications.push_back(ApplicationFrom(application));
    return document;
}

}  // namespace exports
