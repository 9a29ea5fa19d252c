#pragma once
// Reading one registry value as text. Registry content is untrusted: every
// value ends as a text, or as the empty text, never as an error.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace registry {

// A value holder: no value, or a text.
using RegValue = std::optional<std::wstring>;

// The text up to its first NUL, or the whole text when it has none.
std::wstring TrimAtNull(std::wstring_view text);

// How a NUL inside a key's name is shown: the symbol for NUL.
inline constexpr wchar_t kVisibleNul = L'\u2400';
// The text with every NUL shown as that symbol.
std::wstring MakeNulsVisible(std::wstring_view text);

// Reads one value of an open key: in one call where it fits a small buffer,
// else its size, then its data. No value name
// (nullopt) means the key's default value. No value for a missing value, a
// value of a type other than REG_SZ and REG_EXPAND_SZ, or a failed read. A
// text keeps whatever follows its data in the buffer, its terminator included.
// A value larger than kShownValueLimit is read only that far, and its text
// ends in a note that says so. Running out of memory throws std::bad_alloc:
// the value is there, and an answer without it would be wrong.
RegValue QueryValueEx(HKEY key, const std::optional<std::wstring>& valueName);

// The text in a value holder cut at its first NUL, or the empty text when it
// holds no value.
std::wstring GetValueText(const RegValue& value);

// QueryValueEx, then GetValueText.
std::wstring ReadValueText(HKEY key, const std::optional<std::wstring>& valueName = std::nullopt);

}  // namespace registry
