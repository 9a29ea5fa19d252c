/*
 * Builds a folder in the Wine prefix that UNC names can reach, and tells from marker files in the
 * temporary folder whether a probe ran. Both kinds of name carry the process id, so test processes
 * running side by side keep apart. The constructor sets its two paths only after the folder has
 * been made, and until then ready() is false and the destructor has nothing to remove.
 */
#include "hostile/network_share.h"

#include <windows.h>
#include <shlwapi.h>

#include <filesystem>
#include <system_error>

namespace {

std::wstring ProbeMark(const std::wstring& probe) {
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"brisvane-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" + probe + L".ran";
}

}  // namespace

NetworkShare::NetworkShare() : server_(L"brisvane-share-" + std::to_wstring(GetCurrentProcessId())) {
    wchar_t prefix[MAX_PATH]{};
    const DWORD length = GetEnvironmentVariableW(L"WINEPREFIX", prefix, MAX_PATH);
    // A length of MAX_PATH or more means that the value did not fit and the buffer cannot be used.
    if (length == 0 || length >= MAX_PATH || prefix[0] != L'/') return;
    // Wine's drive Z: is the Unix root.
    std::wstring folder = L"Z:" + std::wstring(prefix) + L"/dosdevices/unc/" + server_ + L"/share";
    for (wchar_t& c : folder)
        if (c == L'/') c = L'\\';
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(folder), failed);
    if (failed) return;
    folder_ = folder;
    unc_ = L"\\\\" + server_ + L"\\share";
}

NetworkShare::~NetworkShare() {
    if (folder_.empty()) return;
    std::error_code ignored;
    // The parent is the server's own folder, so it goes along with the share inside it.
    std::filesystem::remove_all(std::filesystem::path(folder_).parent_path(), ignored);
}

void NetworkShare::Put(const std::wstring& name) const {
    const HANDLE file = CreateFileW(Local(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, "MZ", 2, &written, nullptr);
    CloseHandle(file);
}

bool ProbeRan(const std::wstring& probe) { return PathFileExistsW(ProbeMark(probe).c_str()) != FALSE; }

void ForgetProbeMarks() {
    for (const wchar_t* probe : {L"writes", L"sleeps"}) DeleteFileW(ProbeMark(probe).c_str());
}
