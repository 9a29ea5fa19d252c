#include "resolve/registry_key.h"

#include <cstring>

namespace resolve {
namespace {

constexpr DWORD kMaxKeyNameLength = 255;
constexpr DWORD kMaxValueNameLength = 16383;
// The buffer of a value's first read: a path and its arguments fit.
constexpr DWORD kFirstReadBytes = 1024;

}  // namespace

std::wstring RegistryValue::Text() const {
    if (!IsText()) return {};
    const std::size_t units = bytes.size() / sizeof(wchar_t);
    std::wstring text(units, L'\0');
    if (units) std::memcpy(text.data(), bytes.data(), units * sizeof(wchar_t));
    const std::size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

RegistryValue ReadValue(HKEY key, const std::wstring& name) {
    RegistryValue value;
    const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
    // Most values are short: one read into a small buffer answers them whole,
    // where asking the size first would cost every value a second request.
    BYTE small[kFirstReadBytes];
    DWORD size = sizeof small;
    const LONG first = RegQueryValueExW(key, valueName, nullptr, &value.type, small, &size);
    if (first == ERROR_SUCCESS) {
        value.exists = true;
        value.fullSize = size;
        value.bytes.assign(small, small + size);
        return value;
    }
    // The size a too small buffer reports is not always the size stored: Wine
    // adds room for a terminator to a text stored without one. Asked with
    // no buffer, the registry tells the stored size.
    size = 0;
    if (first != ERROR_MORE_DATA ||
        RegQueryValueExW(key, valueName, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.exists = true;
    value.fullSize = size;
    if (size > kWholeValueReadLimit) {
        value.cut = true;
        return value;
    }
    // The value may change between the two calls; read again while it grows.
    std::vector<BYTE> whole;
    for (int attempt = 0; attempt < 4; ++attempt) {
        whole.assign(size + sizeof(wchar_t), 0);
        DWORD got = size;
        const LONG status = RegQueryValueExW(key, valueName, nullptr, &value.type, whole.data(), &got);
        if (status == ERROR_SUCCESS) {
            whole.resize(got);
            value.fullSize = got;
            break;
        }
        if (status != ERROR_MORE_DATA || got > kWholeValueReadLimit) {
            value.exists = status == ERROR_MORE_DATA;
            value.cut = true;
            whole.clear();
            break;
        }
        size = got;
    }
    value.cut = value.cut || whole.size() > kValueSizeCap;
    if (whole.size() > kValueSizeCap) whole.resize(kValueSizeCap);
    value.bytes = std::move(whole);
    return value;
}

std::vector<std::wstring> SubkeyNames(HKEY key, std::size_t limit, bool* more) {
    std::vector<std::wstring> names;
    if (more) *more = false;
    wchar_t name[kMaxKeyNameLength + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = kMaxKeyNameLength + 1;
        const LONG status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;  // a name the registry should never hold; skip it
        if (status != ERROR_SUCCESS) break;
        if (names.size() == limit) {
            if (more) *more = true;
            break;
        }
        names.emplace_back(name, length);
    }
    return names;
}

std::vector<std::wstring> ValueNames(HKEY key, std::size_t limit, bool* more) {
    std::vector<std::wstring> names;
    if (more) *more = false;
    std::wstring name(kMaxValueNameLength + 1, L'\0');
    for (DWORD index = 0;; ++index) {
        DWORD length = kMaxValueNameLength + 1;
        const LONG status = RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        if (names.size() == limit) {
            if (more) *more = true;
            break;
        }
        names.emplace_back(name.data(), length);
    }
    return names;
}

}  // namespace resolve
