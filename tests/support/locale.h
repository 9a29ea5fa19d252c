#pragma once
// The locale a test runs under, for expectations that depend on it. Header
// only: the outside driver shares it without sharing the program's code.
#include <windows.h>

#include <string>

namespace test_locale {

// Whether the ANSI code page is the Chinese one (936), which carries Chinese
// text through the program's ANSI entry points; under 1252 it becomes "?".
inline bool AnsiIsChinese() { return GetACP() == 936; }

// Two texts compared as the user's locale orders them, case ignored:
// negative, zero or positive.
inline int CompareInUserLocale(const std::wstring& a, const std::wstring& b) {
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                           static_cast<int>(b.size()), nullptr, nullptr, 0) -
           CSTR_EQUAL;
}

}  // namespace test_locale
