#include <exception>
#include <new>

#include "resolve/explainer.h"

namespace resolve {
namespace detail {

Explainer::Explainer(const std::wstring& extension, const RegistryRoots& roots) : roots_(roots), view_(roots) {
    result_.extension = extension;
    if (!extension.empty() && extension[0] != L'.') result_.extension = L"." + extension;
}

Resolution Explainer::Run() {
    if (result_.extension.size() < 2) return result_;
    ReadUserChoices();
    ReadUserOpenWith();
    ReadExtensionKey();
    if (result_.hasWinner) FollowCurVer();
    ReadClassOpenWithProgids();
    ReadTypeValues();
    CollectVerbs();
    CheckVerbPrograms();
    return std::move(result_);
}

Step& Explainer::AddStep(Layer layer, const std::wstring& key, const std::wstring& valueName, const std::wstring& data,
                         bool applies, std::wstring why) {
    result_.steps.push_back(Step{layer, key, valueName, data, applies, std::move(why)});
    return result_.steps.back();
}

void Explainer::AddProblem(ProblemKind kind, const std::wstring& subject, std::wstring text) {
    for (const Problem& known : result_.problems)
        if (known.kind == kind && SameRegistryName(known.subject, subject)) return;
    result_.problems.push_back(Problem{kind, std::move(text), subject, SeverityOf(kind)});
}

bool Explainer::IsRegistered(const std::wstring& progId) const { return !progId.empty() && view_.Exists(progId); }

}  // namespace detail

Resolution Explain(const std::wstring& extension, const RegistryRoots& roots) {
    try {
        return detail::Explainer(extension, roots).Run();
    } catch (const std::bad_alloc&) {
        // Out of memory is the caller's to report: an empty answer would read
        // as "not registered".
        throw;
    } catch (const std::exception&) {
        // A fault on a hostile registry: say nothing rather than end the program.
        Resolution empty;
        empty.extension = extension;
        return empty;
    }
}

}  // namespace resolve
