// Every extension either hive registers, each once, in the order a reader
// expects: case-insensitive.
#include <algorithm>

#include "resolve/classes_view.h"
#include "resolve/resolution.h"
#include "win32/text.h"

namespace resolve {
namespace {
// More than any real machine holds; a hostile registry stops here.
constexpr std::size_t kMaxClasses = 1'000'000;
constexpr wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

// ".txt", and "." itself: the key of files without an extension.
bool IsExtensionName(const std::wstring& name) { return !name.empty() && name[0] == L'.'; }

// The current user chose a program for it, whether or not a class key exists.
bool HasUserChoice(HKEY fileExts, const std::wstring& extension) {
    for (const wchar_t* choice : {L"\\UserChoiceLatest", L"\\UserChoice"})
        if (RegistryKey::Open(fileExts, extension + choice)) return true;
    return false;
}
}  // namespace

std::vector<std::wstring> ListExtensions(const RegistryRoots& roots) {
    std::vector<std::wstring> extensions;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const RegistryKey classes = RegistryKey::Open(root->key, L"Software\\Classes");
        if (!classes) continue;
        for (std::wstring& name : SubkeyNames(classes.get(), kMaxClasses))
            if (IsExtensionName(name)) extensions.push_back(std::move(name));
    }
    if (const RegistryKey fileExts = RegistryKey::Open(roots.currentUser.key, kFileExts)) {
        for (std::wstring& name : SubkeyNames(fileExts.get(), kMaxClasses))
            if (IsExtensionName(name) && HasUserChoice(fileExts.get(), name)) extensions.push_back(std::move(name));
    }
    // Stable: where both hives hold a name, the current user's spelling stays.
    std::stable_sort(extensions.begin(), extensions.end(), win32::LessIgnoringCase{});
    extensions.erase(std::unique(extensions.begin(), extensions.end(), SameRegistryName), extensions.end());
    return extensions;
}

bool IsRegisteredExtension(const std::wstring& extension, const RegistryRoots& roots) {
    if (!IsExtensionName(extension) || extension.find(L'\\') != std::wstring::npos) return false;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine})
        if (RegistryKey::Open(root->key, L"Software\\Classes\\" + extension)) return true;
    const RegistryKey fileExts = RegistryKey::Open(roots.currentUser.key, kFileExts);
    return fileExts && HasUserChoice(fileExts.get(), extension);
}

}  // namespace resolve
