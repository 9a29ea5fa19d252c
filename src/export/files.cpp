#include "export/files.h"

namespace exports {
namespace {

constexpr DWORD kPieceSize = 1u << 20;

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

namespace {

// A new file beside the target, named after it, that nobody else holds:
// "export.json.brisvane-1234-0.tmp".
UniqueFile CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary, DWORD& error) {
    const std::wstring stem = path + L".brisvane-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = stem + std::to_wstring(attempt) + L".tmp";
        UniqueFile file =
            Own(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return file;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return UniqueFile();
}

bool WriteAll(HANDLE file, std::string_view bytes, DWORD& error) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size() < kPieceSize ? bytes.size() : kPieceSize);
        if (!WriteFile(file, bytes.data(), size, &written, nullptr)) {
            error = GetLastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    // On the disk before it takes the target's place, so that a crash
    // after the move cannot leave an empty file under the good name.
    if (FlushFileBuffers(file)) return true;
    error = GetLastError();
    return false;
}

}  // namespace

bool FileReader::Open(const std::wstring& path, std::wstring& reason) {
    file_ = Own(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file_) return true;
    reason = SystemReason(GetLastError());
    return false;
}

std::size_t FileReader::Read(char* buffer, std::size_t capacity) {
    if (!file_ || !failure_.empty()) return 0;
    DWORD read = 0;
    const auto want = static_cast<DWORD>(capacity < kPieceSize ? capacity : kPieceSize);
    if (ReadFile(file_.get(), buffer, want, &read, nullptr)) return read;
    failure_ = SystemReason(GetLastError());
    return 0;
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
        const auto want = static_cast<DWORD>(bytes.size() - done < kPieceSize ? bytes.size() - done : kPieceSize);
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
    std::wstring temporary;
    DWORD error = ERROR_SUCCESS;
    UniqueFile file = CreateTemporaryBeside(path, temporary, error);
    if (!file) {
        reason = SystemReason(error);
        return false;
    }
    bool written = WriteAll(file.get(), bytes, error);
    file.reset();
    if (written && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        written = false;
    }
    if (written) return true;
    DeleteFileW(temporary.c_str());
    reason = SystemReason(error);
    return false;
}

}  // namespace exports
