#include "registry/class_registry.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <utility>

#include "registry/ansi_text.h"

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

// The most UTF-16 units of a path the registry's counted string takes: its
// length is 16 bits of bytes, at most 0xFFFC of them.
constexpr std::size_t kLongestPath = 0xFFFC / sizeof(wchar_t);

// Room for twice the fixed buffer's bytes in UTF-16 units: a name or class
// too long even for this takes more than 259 bytes in any code page, so the
// platform's ERROR_MORE_DATA answers for the fixed buffer too.
constexpr std::size_t kEnumerationCapacity = 2 * kFixedTextLength;

// Whether a name or class string fits the design's fixed buffer of 260
// bytes with its terminator, measured in the ANSI code page.
bool FitsFixedText(std::wstring_view text) { return AnsiByteCount(text) < kFixedTextLength; }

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
    // The entry point reads the path up to its first NUL, and a counted
    // string holds at most kLongestPath units of it: either way the key it
    // would open is another key than the one named.
    if (path.find(L'\0') != std::wstring::npos || path.size() > kLongestPath) return ERROR_INVALID_NAME;
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &opened);
    if (status == ERROR_SUCCESS) {
        key.key_ = opened;
        ++OpenCount();
    }
    return status;
}

std::optional<std::wstring> EnumSubkeyName(HKEY parent, DWORD index, LONG* status) {
    std::wstring name(kEnumerationCapacity, L'\0');
    std::wstring keyClass(kEnumerationCapacity, L'\0');
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD classLength = static_cast<DWORD>(keyClass.size());
    FILETIME lastWrite{};
    LONG answer =
        RegEnumKeyExW(parent, index, name.data(), &nameLength, nullptr, keyClass.data(), &classLength, &lastWrite);
    if (answer == ERROR_SUCCESS) {
        // The length the platform reports, not the first NUL, ends each text.
        name.resize(std::min<std::size_t>(nameLength, name.size()));
        keyClass.resize(std::min<std::size_t>(classLength, keyClass.size()));
        if (!FitsFixedText(name) || !FitsFixedText(keyClass)) answer = ERROR_MORE_DATA;
    }
    if (status) *status = answer;
    if (answer != ERROR_SUCCESS) return std::nullopt;
    return name;
}

KeyCounts CurrentKeyCounts() { return {OpenCount().load(), CloseCount().load()}; }

}  // namespace registry
