#include "export/input_error.h"

#include "export/utf8.h"

namespace exports {

std::wstring InputError::Describe() const {
    if (line <= 0) return message;
    return L"第 " + std::to_wstring(line) + L" 行第 " + std::to_wstring(column) + L" 列：" + message;
}

std::wstring Excerpt(std::string_view utf8) {
    std::size_t characters = 0;
    for (std::size_t index = 0; index < utf8.size(); ++index) {
        if ((static_cast<unsigned char>(utf8[index]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == kExcerptCharacters) return FromUtf8(utf8.substr(0, index)) + L"…";
    }
    return FromUtf8(utf8);
}

}  // namespace exports
