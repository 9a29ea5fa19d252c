// The name of the program that opens a type, as Windows shows it in "open
// with" and in its default apps: what the registration calls the program,
// else what the program calls itself, else its file name.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {

constexpr wchar_t kApplications[] = L"Applications\\";

// A text value as the user reads it; an indirect string that cannot be
// loaded is no name at all, rather than "@{…}" or "@file.dll,-12".
std::wstring FriendlyText(HKEY key, const wchar_t* valueName) {
    const RegistryValue value = ReadValue(key, valueName);
    if (!value.IsText()) return {};
    const std::wstring stored = value.Text();
    if (stored.empty()) return {};
    bool resolved = false;
    std::wstring text = ResolveIndirect(stored, &resolved);
    if (stored.front() == L'@' && !resolved) return {};
    return text;
}

std::wstring FileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The key a full path with its hive names, opened from the root of that hive.
RegistryKey Explainer::OpenFullPath(const std::wstring& fullPath) const {
    for (const RegistryRoot* root : {&roots_.currentUser, &roots_.localMachine}) {
        const std::wstring prefix = root->name + L"\\";
        if (fullPath.size() > prefix.size() && SameRegistryName(fullPath.substr(0, prefix.size()), prefix))
            return RegistryKey::Open(root->key, fullPath.substr(prefix.size()));
    }
    return {};
}

void Explainer::NameApplication() {
    if (!result_.hasWinner) return;
    std::wstring& name = result_.application;
    // A packaged app names itself under its ProgID's Application key.
    if (const ClassKey application = view_.Open(result_.progId + L"\\Application"))
        name = FriendlyText(application.key.get(), L"ApplicationName");
    const Verb* defaultVerb = nullptr;
    for (const Verb& verb : result_.verbs)
        if (verb.isDefault) defaultVerb = &verb;
    if (name.empty() && defaultVerb)
        name = FriendlyText(OpenFullPath(defaultVerb->sourceKey).get(), L"FriendlyAppName");
    const std::wstring& program = result_.executable;
    if (program.empty()) return;
    const std::wstring exe = FileNameOf(program);
    if (name.empty() && !exe.empty() && exe.find(L'\\') == std::wstring::npos)
        if (const ClassKey application = view_.Open(kApplications + exe))
            name = FriendlyText(application.key.get(), L"FriendlyAppName");
    if (name.empty()) name = names_.DescriptionOf(program);
    if (name.empty()) name = exe;
}

}  // namespace resolve::detail
