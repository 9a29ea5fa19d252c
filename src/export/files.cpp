#include "export/files.h"

#include <windows.h>

#include "win32/unique_handle.h"

namespace exports {
namespace {

inline void CloseFile(HANDLE file) { CloseHandle(file); }
using UniqueFile = win32::UniqueHandle<HANDLE, CloseFile>;

UniqueFile Own(HANDLE file) { return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file); }

}  // namespace

std::wstring SystemReason(unsigned long error) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text != nullptr ? text : L"";
    LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
        reason.pop_back();
    return reason.empty() ? L"错误 " + std::to_wstring(error) : reason;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::wstring& reason) {
    const UniqueFile file = Own(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size)) {
        reason = SystemReason(GetLastError());
        return false;
    }
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        const auto want = static_cast<DWORD>(bytes.size() - done < (1u << 20) ? bytes.size() - done : (1u << 20));
        if (!ReadFile(file.get(), bytes.data() + done, want, &read, nullptr)) {
            reason = SystemReason(GetLastError());
            return false;
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return true;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes, std::wstring& reason) {
    const UniqueFile file =
        Own(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        reason = SystemReason(GetLastError());
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size() < (1u << 20) ? bytes.size() : (1u << 20));
        if (!WriteFile(file.get(), bytes.data(), size, &written, nullptr)) {
            reason = SystemReason(GetLastError());
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace exports
