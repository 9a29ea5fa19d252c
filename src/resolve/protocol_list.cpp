// Every scheme of the machine, and the entry points that take a scheme or
// an extension by the way the user writes it.
#include <algorithm>
#include <exception>
#include <new>

#include "resolve/classes_view.h"
#include "resolve/explainer.h"
#include "resolve/protocol.h"
#include "win32/text.h"

namespace resolve {
namespace {

// More than any real machine holds; a hostile registry stops here.
constexpr std::size_t kMaxClasses = 1'000'000;
constexpr wchar_t kUrlAssociations[] = L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations";

bool HasUserChoice(HKEY urlAssociations, const std::wstring& scheme) {
    for (const wchar_t* choice : {L"\\UserChoiceLatest", L"\\UserChoice"})
        if (RegistryKey::Open(urlAssociations, scheme + choice)) return true;
    return false;
}

bool DeclaresUrlProtocol(HKEY classes, const std::wstring& name) {
    const RegistryKey key = RegistryKey::Open(classes, name);
    return key && RegQueryValueExW(key.get(), L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool IsSchemeName(const std::wstring& name) {
    return !name.empty() && name.front() != L'.' && name.find(L'\\') == std::wstring::npos;
}

void SortUnique(std::vector<std::wstring>& names) {
    // Stable: where both hives hold a name, the current user's spelling stays.
    std::stable_sort(names.begin(), names.end(), win32::LessIgnoringCase{});
    names.erase(std::unique(names.begin(), names.end(), SameRegistryName), names.end());
}

}  // namespace

bool IsProtocolName(const std::wstring& name) { return name.size() > 1 && name.back() == L':'; }

std::wstring SchemeOf(const std::wstring& name) {
    return IsProtocolName(name) ? name.substr(0, name.size() - 1) : name;
}

std::wstring SubjectName(const Resolution& resolution) {
    return resolution.protocol.empty() ? resolution.extension : resolution.protocol + L":";
}

Resolution ExplainProtocol(const std::wstring& scheme, const RegistryRoots& roots) {
    ProgramNames names;
    return ExplainProtocol(scheme, roots, names);
}

Resolution ExplainProtocol(const std::wstring& scheme, const RegistryRoots& roots, ProgramNames& names) {
    try {
        return detail::Explainer(detail::Explainer::Scheme{scheme}, roots, names).RunProtocol();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        Resolution empty;
        empty.protocol = scheme;
        return empty;
    }
}

Resolution ExplainNamed(const std::wstring& name, const RegistryRoots& roots) {
    return IsProtocolName(name) ? ExplainProtocol(SchemeOf(name), roots) : Explain(name, roots);
}

PlatformAnswer AskPlatformNamed(const std::wstring& name) {
    return IsProtocolName(name) ? AskPlatformAboutProtocol(SchemeOf(name)) : AskPlatform(name);
}

std::vector<std::wstring> ListProtocols(const RegistryRoots& roots) {
    std::vector<std::wstring> schemes;
    // The merged view: a machine's key counts only where the user has none of that name.
    std::vector<std::wstring> userNames;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const RegistryKey classes = RegistryKey::Open(root->key, L"Software\\Classes");
        if (!classes) continue;
        const bool fromUser = root == &roots.currentUser;
        for (std::wstring& name : SubkeyNames(classes.get(), kMaxClasses)) {
            if (!IsSchemeName(name)) continue;
            if (!fromUser && std::binary_search(userNames.begin(), userNames.end(), name, win32::LessIgnoringCase{}))
                continue;
            if (DeclaresUrlProtocol(classes.get(), name)) schemes.push_back(name);
            if (fromUser) userNames.push_back(std::move(name));
        }
        if (fromUser) std::sort(userNames.begin(), userNames.end(), win32::LessIgnoringCase{});
    }
    if (const RegistryKey choices = RegistryKey::Open(roots.currentUser.key, kUrlAssociations)) {
        for (std::wstring& name : SubkeyNames(choices.get(), kMaxClasses))
            if (IsSchemeName(name) && HasUserChoice(choices.get(), name)) schemes.push_back(std::move(name));
    }
    SortUnique(schemes);
    return schemes;
}

bool IsKnownProtocol(const std::wstring& scheme, const RegistryRoots& roots) {
    if (!IsSchemeName(scheme)) return false;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine})
        if (RegistryKey::Open(root->key, L"Software\\Classes\\" + scheme)) return true;
    const RegistryKey choices = RegistryKey::Open(roots.currentUser.key, kUrlAssociations);
    return choices && HasUserChoice(choices.get(), scheme);
}

}  // namespace resolve
