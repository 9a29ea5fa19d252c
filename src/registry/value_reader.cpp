#include "registry/value_reader.h"

#include <algorithm>
#include <exception>
#include <new>

#include "registry/bounded_value.h"
#include "win32/debug_trace.h"

namespace registry {

std::wstring TrimAtNull(std::wstring_view text) {
    // Cut at the real first NUL, however far into the text it lies.
    return std::wstring(text.substr(0, text.find(L'\0')));
}

namespace {

// The start of a value too large to read whole, and a note that says it was
// cut, unless a NUL ends its text before the cut anyway.
std::wstring ValueStartWithNote(HKEY key, const std::wstring& name, DWORD storedBytes) {
    const auto start = ReadValueStart(key, name);
    if (!start) return {};
    if (start->find(L'\0') != std::wstring::npos) return *start;
    return *start + CutNote(storedBytes);
}

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// The buffer of a value's first read, in UTF-16 units: a command line fits.
constexpr DWORD kFirstReadUnits = 512;

}  // namespace

RegValue QueryValueEx(HKEY key, const std::optional<std::wstring>& valueName) {
    try {
        const wchar_t* name = valueName ? valueName->c_str() : nullptr;
        DWORD type = 0;
        // Most values fit a small buffer: read them in one call, and ask for
        // the size only of the few that do not.
        wchar_t small[kFirstReadUnits];
        DWORD size = sizeof small;
        const LONG first = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(small), &size);
        if ((first != ERROR_SUCCESS && first != ERROR_MORE_DATA) || !IsText(type)) return std::nullopt;
        // The text keeps the whole UTF-16 units the read reports, its terminator included.
        if (first == ERROR_SUCCESS) return std::wstring(small, size / sizeof(wchar_t));
        // The size a too small buffer reports is not always the size stored:
        // Wine adds room for a terminator to a text stored without one.
        size = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || !IsText(type))
            return std::nullopt;
        if (size > kShownValueLimit) return ValueStartWithNote(key, valueName.value_or(L""), size);

        // Room for the reported bytes, all zero.
        std::wstring units((size + 1) / sizeof(wchar_t), L'\0');
        DWORD read = size;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &read) !=
                ERROR_SUCCESS ||
            !IsText(type))
            return std::nullopt;
        units.resize(std::min<DWORD>(read, size) / sizeof(wchar_t));
        return units;
    } catch (const std::bad_alloc&) {
        // Out of memory is not a missing value: an answer without it would
        // be wrong, so it is the caller's to report.
        throw;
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
