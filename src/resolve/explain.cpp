#include <exception>
#include <new>

#include "resolve/explainer.h"
#include "win32/debug_trace.h"

namespace resolve {
namespace detail {

Explainer::Explainer(const std::wstring& extension, const RegistryRoots& roots, ProgramNames& names)
    : roots_(roots), view_(roots), names_(names) {
    result_.extension = extension;
    if (!extension.empty() && extension[0] != L'.') result_.extension = L"." + extension;
}

Explainer::Explainer(const Scheme& scheme, const RegistryRoots& roots, ProgramNames& names)
    : roots_(roots), protocol_(true), view_(roots), names_(names) {
    result_.protocol = scheme.name;
}

Resolution Explainer::Run() {
    // "." alone is the association of files that have no extension.
    if (result_.extension.empty() || result_.extension.find(L'\\') != std::wstring::npos) return result_;
    ReadUserChoices();
    ReadUserOpenWith();
    ReadExtensionKey();
    if (result_.hasWinner) FollowCurVer();
    if (!result_.hasWinner) FallBackToUnknown();
    ReadClassOpenWithProgids();
    ReadTypeValues();
    CollectVerbs();
    CheckVerbPrograms();
    CheckOpenWithPrograms();
    NameApplication();
    return std::move(result_);
}

Step& Explainer::AddStep(Layer layer, const std::wstring& key, const std::wstring& valueName, const std::wstring& data,
                         bool applies, std::wstring why) {
    result_.steps.push_back(Step{layer, key, valueName, data, applies, std::move(why)});
    return result_.steps.back();
}

void Explainer::AddProblem(ProblemKind kind, const std::wstring& subject, std::wstring text) {
    AddProblem(kind, subject, std::move(text), SeverityOf(kind));
}

void Explainer::AddProblem(ProblemKind kind, const std::wstring& subject, std::wstring text, Severity severity) {
    for (Problem& known : result_.problems) {
        if (known.kind != kind || !SameRegistryName(known.subject, subject)) continue;
        // Met again where it matters more: the worse severity stays.
        if (severity == Severity::Error) known.severity = severity;
        return;
    }
    result_.problems.push_back(Problem{kind, std::move(text), subject, severity});
}

std::vector<Explainer::ArrayEntry> Explainer::AssociationArray() const {
    // A link is no file: no file type's array stands behind its scheme.
    if (protocol_) return {};
    std::vector<ArrayEntry> entries{{Layer::SystemFileAssociations, L"SystemFileAssociations\\" + result_.extension}};
    if (!result_.perceivedType.empty())
        entries.push_back(
            {Layer::PerceivedSystemFileAssociations, L"SystemFileAssociations\\" + result_.perceivedType});
    entries.push_back({Layer::AllFiles, L"*"});
    entries.push_back({Layer::AllFilesystemObjects, L"AllFilesystemObjects"});
    return entries;
}

bool Explainer::IsRegistered(const std::wstring& progId) const { return !progId.empty() && view_.Exists(progId); }

}  // namespace detail

Resolution Explain(const std::wstring& extension, const RegistryRoots& roots) {
    ProgramNames names;
    return Explain(extension, roots, names);
}

Resolution Explain(const std::wstring& extension, const RegistryRoots& roots, ProgramNames& names) {
    try {
        return detail::Explainer(extension, roots, names).Run();
    } catch (const std::bad_alloc&) {
        // Out of memory is the caller's to report: an empty answer would read
        // as "not registered".
        throw;
    } catch (const std::exception& failure) {
        // A fault on a hostile registry: say nothing rather than end the program.
        win32::TraceSwallowed(L"resolving an extension", failure);
        Resolution empty;
        empty.extension = extension;
        return empty;
    }
}

}  // namespace resolve
