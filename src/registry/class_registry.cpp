#include "registry/class_registry.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <utility>

#include "registry/ansi_text.h"
#include "registry/value_reader.h"

namespace registry {
namespace {

// Diagnostic counters: the reliability tests prove with them that every key
// opened is closed. Two increments per key cost nothing next to the open.
std::atomic<long>& OpenCount() {
    static std::atomic<long> count{0};
    return count;
}
std::atomic<long>& CloseCount() {
    static std::atomic<long> count{0};
    return count;
}

}  // namespace

ClassKey::ClassKey(ClassKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

ClassKey& ClassKey::operator=(ClassKey&& other) noexcept {
    if (this != &other) {
        Close();
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

void ClassKey::Close() {
    if (key_ == nullptr) return;
    RegCloseKey(std::exchange(key_, nullptr));
    ++CloseCount();
}

LONG OpenClassKey(const std::wstring& path, ClassKey& key) {
    key.Close();
    const std::string ansiPath = ToAnsi(path);
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExA(HKEY_CLASSES_ROOT, ansiPath.c_str(), 0, KEY_READ, &opened);
    if (status == ERROR_SUCCESS) {
        key.key_ = opened;
        ++OpenCount();
    }
    return status;
}

std::optional<std::wstring> EnumSubkeyName(HKEY parent, DWORD index, LONG* status) {
    std::string name(kFixedTextLength + 1, '\0');
    std::string keyClass(kFixedTextLength + 1, '\0');
    DWORD nameCapacity = static_cast<DWORD>(kFixedTextLength);
    DWORD classCapacity = static_cast<DWORD>(kFixedTextLength);
    FILETIME lastWrite{};
    const LONG answer =
        RegEnumKeyExA(parent, index, name.data(), &nameCapacity, nullptr, keyClass.data(), &classCapacity, &lastWrite);
    if (status) *status = answer;
    if (answer != ERROR_SUCCESS) return std::nullopt;
    // The length the platform reports, not the first NUL, ends the name.
    return FromAnsi(std::string_view(name.data(), std::min<std::size_t>(nameCapacity, kFixedTextLength)));
}

KeyCounts CurrentKeyCounts() { return {OpenCount().load(), CloseCount().load()}; }

}  // namespace registry
