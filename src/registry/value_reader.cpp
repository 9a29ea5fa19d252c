#include "registry/value_reader.h"

#include <algorithm>
#include <exception>

#include "registry/ansi_text.h"
#include "registry/bounded_value.h"
#include "win32/debug_trace.h"

namespace registry {

std::wstring TrimAtNull(std::wstring_view text) {
    // Cut at the real first NUL, however far into the text it lies.
    return std::wstring(text.substr(0, text.find(L'\0')));
}

namespace {

// The start of a value too large to read whole, as the ANSI read would give
// it, and a note that says it was cut, unless a NUL ends its text before the
// cut anyway.
std::wstring ValueStartWithNote(HKEY key, const std::wstring& shellName, DWORD storedBytes) {
    const auto start = ReadValueStart(key, shellName);
    if (!start) return {};
    std::wstring text = FromAnsi(ToAnsi(*start));
    if (text.find(L'\0') != std::wstring::npos) return text;
    return text + CutNote(storedBytes);
}

}  // namespace

RegValue QueryValueEx(HKEY key, const std::optional<std::wstring>& valueName) {
    try {
        const std::string ansiName = valueName ? ToAnsi(*valueName) : std::string();
        const char* name = valueName ? ansiName.c_str() : nullptr;

        // The size first, without reading the data: the ANSI size query
        // alone reads and converts a value whole.
        const std::wstring shellName = FromAnsi(ansiName);
        if (const auto stored = StoredTextBytes(key, shellName); stored && *stored > kValueReadLimit)
            return ValueStartWithNote(key, shellName, *stored);

        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        if (type < REG_SZ || type > REG_EXPAND_SZ) return std::nullopt;

        // A buffer of exactly the reported size, all zero. The whole buffer,
        // zeros after the data included, is converted, and the text keeps as
        // many of its characters as the read reported bytes.
        std::string buffer(size, '\0');
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        const auto kept = static_cast<std::size_t>(std::min<DWORD>(size, static_cast<DWORD>(buffer.size())));
        return FromAnsi(buffer).substr(0, kept);
    } catch (const std::exception& failure) {
        win32::TraceSwallowed(L"reading a registry value", failure);
        return std::nullopt;
    }
}

std::wstring MakeNulsVisible(std::wstring_view text) {
    std::wstring visible(text);
    for (wchar_t& unit : visible)
        if (unit == L'\0') unit = kVisibleNul;
    return visible;
}

std::wstring GetValueText(const RegValue& value) {
    if (!value || value->empty()) return {};
    return TrimAtNull(*value);
}

std::wstring ReadValueText(HKEY key, const std::optional<std::wstring>& valueName) {
    return GetValueText(QueryValueEx(key, valueName));
}

}  // namespace registry
