#include "hostile/icon_files.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace icon_files {
namespace {

void Put16(std::string& bytes, std::size_t at, std::uint16_t value) { std::memcpy(&bytes[at], &value, sizeof value); }
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, sizeof value); }

constexpr std::size_t kHeader = 6;
constexpr std::size_t kEntry = 16;
constexpr std::size_t kBitmapHeader = 40;

// Entry field offsets inside the one directory entry at kHeader.
constexpr std::size_t kBytesInImage = kHeader + 8;
constexpr std::size_t kImageOffset = kHeader + 12;
// Bitmap header field offsets inside the image that follows the entry.
constexpr std::size_t kImage = kHeader + kEntry;
constexpr std::size_t kBitmapWidth = kImage + 4;

std::atomic<int> folderNumber{0};

}  // namespace

std::string GoodIcon(int side, std::uint32_t colour) {
    const std::size_t pixels = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    const std::size_t maskRow = static_cast<std::size_t>((side + 31) / 32 * 4);
    const std::size_t imageBytes = kBitmapHeader + pixels * 4 + maskRow * static_cast<std::size_t>(side);
    std::string bytes(kImage + imageBytes, '\0');
    Put16(bytes, 2, 1);  // an icon
    Put16(bytes, 4, 1);  // one image
    bytes[kHeader + 0] = static_cast<char>(side);
    bytes[kHeader + 1] = static_cast<char>(side);
    Put16(bytes, kHeader + 4, 1);
    Put16(bytes, kHeader + 6, 32);
    Put32(bytes, kBytesInImage, static_cast<std::uint32_t>(imageBytes));
    Put32(bytes, kImageOffset, static_cast<std::uint32_t>(kImage));
    Put32(bytes, kImage, static_cast<std::uint32_t>(kBitmapHeader));
    Put32(bytes, kBitmapWidth, static_cast<std::uint32_t>(side));
    Put32(bytes, kImage + 8, static_cast<std::uint32_t>(2 * side));
    Put16(bytes, kImage + 12, 1);
    Put16(bytes, kImage + 14, 32);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel) Put32(bytes, kImage + kBitmapHeader + pixel * 4, colour);
    return bytes;  // the mask stays all zero: every pixel shows
}

std::vector<Malformed> MalformedIcons() {
    const std::string good = GoodIcon(16, 0xFF2080C0);
    std::vector<Malformed> files;

    std::string farOffset = good;
    Put32(farOffset, kImageOffset, 0x7FFFFFF0);
    files.push_back({"an image offset of 0x7FFFFFF0", farOffset});

    std::string manyEntries = good.substr(0, kHeader + kEntry);  // 22 bytes
    Put16(manyEntries, 4, 65535);
    files.push_back({"65,535 entries in a 22-byte file", manyEntries});

    std::string hugeImage = good;
    Put32(hugeImage, kBytesInImage, 0xFFFFFFFF);
    files.push_back({"an image size of 4 GB", hugeImage});

    std::string wideBitmap = good;
    Put32(wideBitmap, kBitmapWidth, 0x80000000u);
    files.push_back({"a bitmap 2^31 pixels wide", wideBitmap});
    return files;
}

TemporaryFolder::TemporaryFolder() {
    wchar_t temporary[MAX_PATH + 1]{};
    if (GetTempPathW(MAX_PATH, temporary) == 0) throw std::runtime_error("no temporary folder");
    path_ = std::wstring(temporary) + L"brisvane-icons-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(folderNumber++);
    if (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(path_.c_str());
}

std::wstring TemporaryFolder::Write(const std::wstring& name, const std::string& bytes) {
    const std::wstring file = path_ + L"\\" + name;
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a test file");
    DWORD written = 0;
    const BOOL ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write a test file");
    files_.push_back(file);
    return file;
}

}  // namespace icon_files
