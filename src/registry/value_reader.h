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

// The value-reading routines and the fields they keep between calls.
class ValueReader {
public:
    // Reads one value of an open key in two calls, size then data. No value
    // name (nullopt) means the key's default value. vValue ends as no value
    // for a missing value, a value of a type other than REG_SZ and
    // REG_EXPAND_SZ, or a failed read. Returns the read's status, -1 for a
    // value that is not text, or the previous status after a failed size query.
    LONG QueryValueEx(HKEY lhKey, std::optional<std::wstring> szValueName, RegValue& vValue);

    // sRegText becomes the text in vRegValue cut at its first NUL, or the
    // empty text when vRegValue holds no value.
    void GetValueText();

    // QueryValueEx into vRegValue, then GetValueText; returns sRegText.
    const std::wstring& ReadText(HKEY key, std::optional<std::wstring> valueName = std::nullopt);

    RegValue vRegValue;
    std::wstring sRegText;
    LONG lType = 0;
    LONG cch = 0;
    LONG lSizeRc = 0;
    LONG lRet = 0;
};

}  // namespace registry
