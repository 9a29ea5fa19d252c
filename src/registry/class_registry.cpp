#include "registry/class_registry.h"

#include <algorithm>
#include <string_view>

#include "registry/ansi_text.h"

namespace registry {
namespace {

// Room for twice the fixed buffer's bytes in UTF-16 units: a name or class
// too long even for this takes more than 259 bytes in any code page, so the
// platform's ERROR_MORE_DATA answers for the fixed buffer too.
constexpr std::size_t kEnumerationCapacity = 2 * kFixedTextLength;

// Whether a name or class string fits the design's fixed buffer of 260
// bytes with its terminator, measured in the ANSI code page.
bool FitsFixedText(std::wstring_view text) { return AnsiByteCount(text) < kFixedTextLength; }

}  // namespace

LONG OpenClassKey(const std::wstring& path, Key& key) {
    key.Close();
    LONG status = ERROR_SUCCESS;
    key = Key::Open(HKEY_CLASSES_ROOT, path, &status);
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

}  // namespace registry
