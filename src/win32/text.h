#pragma once
// Small text rules that every layer shares.
#include <string>
#include <string_view>

namespace win32 {

// Ordinal and case-insensitive, as the registry and the file system compare
// names: below zero when a sorts before b, zero when they are the same name.
int CompareIgnoringCase(std::wstring_view a, std::wstring_view b);
inline bool SameIgnoringCase(std::wstring_view a, std::wstring_view b) { return CompareIgnoringCase(a, b) == 0; }
// The order of CompareIgnoringCase, for sorting and for ordered containers.
struct LessIgnoringCase {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const { return CompareIgnoringCase(a, b) < 0; }
};

// The text without the spaces and tabs around it.
std::wstring Trimmed(const std::wstring& text);

}  // namespace win32
