#include "registry/value_reader.h"

#include <algorithm>
#include <exception>

#include "registry/ansi_text.h"

namespace registry {

std::wstring TrimAtNull(std::wstring_view text) {
    // Cut at the real first NUL, however far into the text it lies.
    return std::wstring(text.substr(0, text.find(L'\0')));
}

LONG ValueReader::QueryValueEx(HKEY lhKey, std::optional<std::wstring> szValueName, RegValue& vValue) {
    try {
        const std::string ansiName = szValueName ? ToAnsi(*szValueName) : std::string();
        const char* name = szValueName ? ansiName.c_str() : nullptr;

        DWORD type = 0;
        DWORD size = 0;
        lSizeRc = RegQueryValueExA(lhKey, name, nullptr, &type, nullptr, &size);
        lType = static_cast<LONG>(type);
        cch = static_cast<LONG>(size);
        if (lSizeRc != ERROR_SUCCESS) {
            vValue.reset();
            return lRet;
        }
        if (lType < REG_SZ || lType > REG_EXPAND_SZ) {
            vValue.reset();
            lRet = -1;
            return lRet;
        }

        // A buffer of exactly the reported size, all zero. The whole buffer,
        // zeros after the data included, comes back as the read text.
        std::string buffer(size, '\0');
        lRet = RegQueryValueExA(lhKey, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
        lType = static_cast<LONG>(type);
        cch = static_cast<LONG>(std::min<DWORD>(size, static_cast<DWORD>(buffer.size())));
        sRegText = FromAnsi(buffer);
        if (lRet == ERROR_SUCCESS)
            vValue = sRegText.substr(0, static_cast<std::size_t>(cch));
        else
            vValue.reset();
        return lRet;
    } catch (const std::exception&) {
        vValue.reset();
        return lRet;
    }
}

void ValueReader::GetValueText() {
    if (!vRegValue || vRegValue->empty()) {
        sRegText.clear();
        return;
    }
    sRegText = TrimAtNull(*vRegValue);
}

const std::wstring& ValueReader::ReadText(HKEY key, std::optional<std::wstring> valueName) {
    QueryValueEx(key, std::move(valueName), vRegValue);
    GetValueText();
    return sRegText;
}

}  // namespace registry
