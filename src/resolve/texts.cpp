#include "resolve/texts.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace resolve {
namespace {

constexpr std::size_t kPreviewBytes = 32;
constexpr UINT kIndirectCapacity = 4096;

// "(&E)": the access key that captions in Chinese carry in brackets after the text.
bool IsBracketedMarker(const std::wstring& text, std::size_t at) {
    return at + 3 < text.size() && text[at] == L'(' && text[at + 1] == L'&' && text[at + 2] != L'&' &&
           text[at + 3] == L')';
}

std::wstring Hex(const std::vector<BYTE>& bytes, std::size_t count) {
    std::wstring text;
    wchar_t pair[4];
    for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
        std::swprintf(pair, 4, L"%02X", bytes[i]);
        if (!text.empty()) text += L' ';
        text += pair;
    }
    return text;
}

}  // namespace

std::wstring RemoveAccessMarkers(const std::wstring& caption) {
    std::wstring shown;
    shown.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (IsBracketedMarker(caption, i)) {
            i += 3;
            continue;
        }
        if (caption[i] != L'&') {
            shown += caption[i];
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == L'&') {
            shown += L'&';
            ++i;
        }
    }
    return shown;
}

std::wstring ResolveIndirect(const std::wstring& text, bool* resolved) {
    if (resolved) *resolved = false;
    if (text.empty() || text[0] != L'@') return text;
    std::vector<wchar_t> buffer(kIndirectCapacity, L'\0');
    if (FAILED(SHLoadIndirectString(text.c_str(), buffer.data(), kIndirectCapacity, nullptr))) return text;
    buffer.back() = L'\0';
    if (resolved) *resolved = true;
    return buffer.data();
}

std::wstring ExpandEnvironment(const std::wstring& text) {
    if (text.find(L'%') == std::wstring::npos) return text;
    std::vector<wchar_t> buffer(text.size() + 256, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (needed == 0) return text;
        if (needed <= buffer.size()) return buffer.data();
        buffer.assign(needed, L'\0');
    }
    return text;
}

std::wstring ValueTypeName(DWORD type) {
    switch (type) {
        case REG_NONE:
            return L"REG_NONE";
        case REG_SZ:
            return L"REG_SZ";
        case REG_EXPAND_SZ:
            return L"REG_EXPAND_SZ";
        case REG_BINARY:
            return L"REG_BINARY";
        case REG_DWORD:
            return L"REG_DWORD";
        case REG_DWORD_BIG_ENDIAN:
            return L"REG_DWORD_BIG_ENDIAN";
        case REG_LINK:
            return L"REG_LINK";
        case REG_MULTI_SZ:
            return L"REG_MULTI_SZ";
        case REG_QWORD:
            return L"REG_QWORD";
        default:
            return L"类型 " + std::to_wstring(type);
    }
}

std::wstring DescribeValue(const RegistryValue& value) {
    if (!value.exists) return {};
    if (value.IsText()) {
        std::wstring text = value.Text();
        if (!value.cut && text.size() <= kShownTextLength) return text;
        const std::size_t characters = value.fullSize / sizeof(wchar_t);
        text.resize(std::min(text.size(), kShownTextLength));
        return text + L"…（共 " + std::to_wstring(characters) + L" 个字符，已截断）";
    }
    std::wstring text = ValueTypeName(value.type) + L"，" + std::to_wstring(value.fullSize) + L" 字节";
    if (value.type == REG_DWORD && value.bytes.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, value.bytes.data(), sizeof number);
        wchar_t shown[32];
        std::swprintf(shown, 32, L"0x%08lX (%lu)", static_cast<unsigned long>(number),
                      static_cast<unsigned long>(number));
        return text + L"：" + shown;
    }
    if (value.bytes.empty()) return text;
    text += L"：" + Hex(value.bytes, kPreviewBytes);
    if (value.fullSize > kPreviewBytes) text += L" …（已截断）";
    return text;
}

}  // namespace resolve
