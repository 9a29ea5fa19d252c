#include "resolve/file_presence.h"

#include <windows.h>

#include <cwctype>
#include <vector>

namespace resolve {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool StartsWithFolded(const std::wstring& text, const wchar_t* prefix) {
    for (std::size_t i = 0; prefix[i] != L'\0'; ++i)
        if (i >= text.size() || std::towupper(text[i]) != std::towupper(prefix[i])) return false;
    return true;
}

bool IsDriveLetter(wchar_t c) { return c < 0x80 && std::iswalpha(c); }

// The drive's type comes from the local redirector, not from the share.
bool IsRemoteDrive(wchar_t letter) {
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> full(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        if (length < full.size()) return std::wstring(full.data(), length);
        full.assign(length + 1, L'\0');
    }
    return {};
}

// An absolute path, as it is spelled: no lookup of the working folder.
bool IsNetworkSpelling(const std::wstring& path) {
    if (StartsWithFolded(path, L"\\\\?\\UNC\\") || StartsWithFolded(path, L"\\\\.\\UNC\\")) return true;
    if (StartsWithFolded(path, L"\\\\?\\") || StartsWithFolded(path, L"\\\\.\\")) {
        const std::wstring rest = path.substr(4);
        return rest.size() >= 2 && IsDriveLetter(rest[0]) && rest[1] == L':' && IsRemoteDrive(rest[0]);
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
    return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':' && IsRemoteDrive(path[0]);
}

bool IsAbsoluteSpelling(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

}  // namespace

bool IsNetworkPath(const std::wstring& path) {
    if (path.empty()) return false;
    if (IsAbsoluteSpelling(path)) return IsNetworkSpelling(path);
    // "tools\x.exe", "\x.exe" or "D:x.exe" stands for a path below the
    // working folder or a drive's current folder, which may be a share.
    const std::wstring full = FullPath(path);
    return !full.empty() && IsNetworkSpelling(full);
}

FilePresence CheckFile(const std::wstring& path) {
    if (path.empty()) return FilePresence::Missing;
    if (IsNetworkPath(path)) return FilePresence::OnNetwork;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? FilePresence::Present
                                                                                             : FilePresence::Missing;
}

}  // namespace resolve
