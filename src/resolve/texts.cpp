#include "resolve/texts.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <cwctype>
#include <optional>
#include <vector>

#include "resolve/protocol.h"

#include "resolve/file_presence.h"
#include "win32/text.h"
#include "win32/unique_handle.h"

namespace resolve {

using win32::Trimmed;

namespace {

constexpr std::size_t kPreviewBytes = 32;
constexpr UINT kIndirectCapacity = 4096;
// ExpandEnvironmentStringsW takes and gives at most 32 K characters.
constexpr DWORD kExpansionCapacity = 32 * 1024;

using UniqueModule = win32::UniqueHandle<HMODULE, FreeLibrary>;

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

// "-123" as the resource id 123; anything else is no id.
std::optional<UINT> StringId(const std::wstring& text) {
    if (text.size() < 2 || text.size() > 6 || text[0] != L'-' ||
        text.find_first_not_of(L"0123456789", 1) != std::wstring::npos)
        return std::nullopt;
    const unsigned long id = std::wcstoul(text.c_str() + 1, nullptr, 10);
    if (id == 0 || id > 0xFFFF) return std::nullopt;
    return static_cast<UINT>(id);
}

// The module an indirect string names: a bare name is one of the system's
// own, so that no file of the working folder or the search path is taken;
// a relative path with folders could be anywhere, and is not taken.
std::optional<std::wstring> ModulePath(std::wstring name) {
    name = Trimmed(ExpandEnvironment(Trimmed(name)));
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') name = name.substr(1, name.size() - 2);
    if (name.empty()) return std::nullopt;
    const bool bare = name.find_first_of(L"\\/:") == std::wstring::npos;
    if (bare) {
        wchar_t system[MAX_PATH]{};
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return std::nullopt;
        return std::wstring(system, length) + L"\\" + name;
    }
    const bool absolute =
        (name.size() >= 3 && name[0] < 0x80 && std::iswalpha(name[0]) && name[1] == L':' &&
         (name[2] == L'\\' || name[2] == L'/')) ||
        (name.size() >= 2 && (name[0] == L'\\' || name[0] == L'/') && (name[1] == L'\\' || name[1] == L'/'));
    if (!absolute || IsNetworkPath(name)) return std::nullopt;
    return name;
}

// "file,-id" and "file,-id;v2": the string resource, read from the file
// mapped as data. Loading it as a program would run its entry point, and a
// registry value must never run anything.
std::optional<std::wstring> LoadModuleString(const std::wstring& reference) {
    const std::wstring located = reference.substr(0, reference.find(L';'));
    const std::size_t comma = located.rfind(L',');
    if (comma == std::wstring::npos) return std::nullopt;
    const std::optional<UINT> id = StringId(Trimmed(located.substr(comma + 1)));
    const std::optional<std::wstring> path = ModulePath(located.substr(0, comma));
    if (!id || !path) return std::nullopt;
    const UniqueModule module(
        LoadLibraryExW(path->c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return std::nullopt;
    // With no room given, LoadStringW points at the resource itself.
    const wchar_t* resource = nullptr;
    const int length = LoadStringW(module.get(), *id, reinterpret_cast<wchar_t*>(&resource), 0);
    if (length <= 0 || resource == nullptr) return std::nullopt;
    return std::wstring(resource, std::min<std::size_t>(static_cast<std::size_t>(length), kIndirectCapacity));
}

// "{package?ms-resource://…}" and "{file.pri?…}" name package resources,
// which the platform reads from resource indexes, never from a program. Wine
// instead loads whatever precedes a comma as a module and runs it, so a text
// with a comma, or with its index on the network, is not handed over.
std::optional<std::wstring> LoadPackageString(const std::wstring& text) {
    if (text.back() != L'}' || text.find(L',') != std::wstring::npos) return std::nullopt;
    const std::wstring source = text.substr(2, text.find(L'?') == std::wstring::npos ? 0 : text.find(L'?') - 2);
    const bool isPath = source.find_first_of(L"\\/:") != std::wstring::npos;
    if (source.empty() || (isPath && IsNetworkPath(source))) return std::nullopt;
    std::vector<wchar_t> buffer(kIndirectCapacity, L'\0');
    if (FAILED(SHLoadIndirectString(text.c_str(), buffer.data(), kIndirectCapacity, nullptr))) return std::nullopt;
    buffer.back() = L'\0';
    return std::wstring(buffer.data());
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
    if (text.size() < 2 || text[0] != L'@') return text;
    const std::optional<std::wstring> loaded =
        text[1] == L'{' ? LoadPackageString(text) : LoadModuleString(text.substr(1));
    if (!loaded) return text;
    if (resolved) *resolved = true;
    return *loaded;
}

std::wstring ExpandEnvironment(const std::wstring& text) {
    if (text.find(L'%') == std::wstring::npos || text.size() >= kExpansionCapacity) return text;
    std::vector<wchar_t> buffer(kExpansionCapacity, L'\0');
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer.data(), kExpansionCapacity);
    if (needed == 0 || needed > kExpansionCapacity) return text;
    return std::wstring(buffer.data());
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

std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }

std::wstring WithFullStop(const std::wstring& extension) {
    if (IsProtocolName(extension)) return extension;
    return !extension.empty() && extension.front() == L'.' ? extension : L"." + extension;
}

}  // namespace resolve
