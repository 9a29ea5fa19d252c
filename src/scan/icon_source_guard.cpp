#include "scan/icon_source_guard.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <optional>

#include "registry/class_registry.h"
#include "resolve/file_presence.h"
#include "scan/icon_file_check.h"

namespace scan {
namespace {

// Longer class and icon texts than these the shell does not read at all.
constexpr DWORD kShellTextUnits = MAX_PATH;
// The shell looks an extension up by its first 19 characters only.
constexpr std::size_t kShellExtensionUnits = 19;

// The default value of a class key as the shell reads it: a text that fits
// its buffer, with environment references expanded where the type says so.
std::optional<std::wstring> ShellDefaultText(const std::wstring& path) {
    registry::Key key;
    if (registry::OpenClassKey(path, key) != ERROR_SUCCESS) return std::nullopt;
    wchar_t text[kShellTextUnits + 1]{};
    DWORD type = 0;
    DWORD bytes = kShellTextUnits * sizeof(wchar_t);
    const LONG status = RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    std::wstring value(text, wcsnlen(text, kShellTextUnits));
    if (type == REG_EXPAND_SZ) {
        wchar_t expanded[kShellTextUnits + 1]{};
        const DWORD units = ExpandEnvironmentStringsW(value.c_str(), expanded, kShellTextUnits);
        value = units > 0 && units <= kShellTextUnits ? std::wstring(expanded) : std::wstring();
    }
    return value;
}

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH + 1]{};
    const DWORD units = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return units > 0 && units < MAX_PATH ? std::wstring(full) : std::wstring();
}

// The file a DefaultIcon text names: the part before the first comma,
// without quotes; "%1" names the very file being asked about.
std::wstring IconFileOf(const std::wstring& iconText, const std::wstring& name) {
    std::wstring file = iconText.substr(0, iconText.find(L','));
    file.erase(std::remove(file.begin(), file.end(), L'"'), file.end());
    while (!file.empty() && std::iswspace(file.back())) file.pop_back();
    while (!file.empty() && std::iswspace(file.front())) file.erase(file.begin());
    if (file == L"%1") file = name;
    return file;
}

void AddIconFilesOfClass(const std::wstring& className, const std::wstring& name, std::vector<std::wstring>& files) {
    if (className.empty()) return;
    const auto iconText = ShellDefaultText(className + L"\\DefaultIcon");
    if (!iconText) return;
    const std::wstring file = IconFileOf(*iconText, name);
    if (file.empty()) return;
    // A relative name is found the way the loader finds it: from the
    // working folder, and along the search path.
    for (const std::wstring& path : {FullPath(file), std::wstring()}) {
        std::wstring candidate = path;
        if (candidate.empty()) {
            // The search path is searched for a plain file name only.
            if (file.find_first_of(L"\\/:") != std::wstring::npos) continue;
            wchar_t found[MAX_PATH + 1]{};
            const DWORD units = SearchPathW(nullptr, file.c_str(), nullptr, MAX_PATH, found, nullptr);
            if (units == 0 || units >= MAX_PATH) continue;
            candidate = found;
        }
        if (!candidate.empty() && std::find(files.begin(), files.end(), candidate) == files.end())
            files.push_back(candidate);
    }
}

// A drive letter that maps a share is no local drive either.
bool IsOnLocalDrive(const std::wstring& path) {
    return path.size() >= 3 && std::iswalpha(path[0]) && path[0] < 0x80 && path[1] == L':' && path[2] == L'\\' &&
           path.find(L"\\\\") == std::wstring::npos && !resolve::IsNetworkPath(path);
}

}  // namespace

std::vector<std::wstring> IconSourceGuard::IconFilesOf(const std::wstring& name) {
    std::vector<std::wstring> files;
    if (name.empty() || name.find(L'\0') != std::wstring::npos) return files;
    // The shell takes the extension of the name, and looks up no more than
    // its first characters; every key it may read is looked at here.
    const std::wstring extension = PathFindExtensionW(name.c_str());
    std::vector<std::wstring> extensionKeys{name};
    for (const std::wstring& key : {extension, extension.substr(0, kShellExtensionUnits)})
        if (!key.empty() && std::find(extensionKeys.begin(), extensionKeys.end(), key) == extensionKeys.end())
            extensionKeys.push_back(key);
    for (const std::wstring& key : extensionKeys) {
        AddIconFilesOfClass(key, name, files);
        if (const auto className = ShellDefaultText(key)) AddIconFilesOfClass(*className, name, files);
    }
    return files;
}

bool IconSourceGuard::MayAskForIcon(const std::wstring& name) {
    if (name.find(L'\0') != std::wstring::npos) return false;
    for (const std::wstring& file : IconFilesOf(name)) {
        // A share or a device is not read at all: it may answer slowly, or
        // differently when the shell reads it again.
        if (!IsOnLocalDrive(file)) return false;
        std::wstring folded = file;
        CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
        auto found = verdictByFile_.find(folded);
        if (found == verdictByFile_.end()) found = verdictByFile_.emplace(folded, IconFileIsSafe(file)).first;
        if (!found->second) return false;
    }
    return true;
}

}  // namespace scan
