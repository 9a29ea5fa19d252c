#include "resolve/program_names.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "resolve/file_presence.h"

namespace resolve {
namespace {

// The most a version resource takes that is read; real ones are a few KiB.
constexpr DWORD kLargestVersionResource = 1024 * 1024;
constexpr std::size_t kMostTranslations = 16;
constexpr int kDeepestBlock = 4;  // VS_VERSIONINFO, StringFileInfo, StringTable, String

WORD WordAt(const unsigned char* at) {
    WORD value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::size_t AlignedToFour(std::size_t offset) { return (offset + 3) & ~static_cast<std::size_t>(3); }

// Whether the block at [start, end) and every block inside it keep to their
// parents: VerQueryValueW trusts every length it finds.
bool BlockKeepsInside(const unsigned char* data, std::size_t start, std::size_t end, int depth) {
    constexpr std::size_t kHeader = 3 * sizeof(WORD);
    if (depth > kDeepestBlock || end - start < kHeader) return false;
    const std::size_t length = WordAt(data + start);
    if (length < kHeader || length > end - start) return false;
    const std::size_t blockEnd = start + length;
    // The key: a NUL-terminated UTF-16 name inside the block.
    std::size_t at = start + kHeader;
    for (;; at += sizeof(wchar_t)) {
        if (at + sizeof(wchar_t) > blockEnd) return false;
        if (WordAt(data + at) == 0) break;
    }
    at = AlignedToFour(at + sizeof(wchar_t));
    const std::size_t valueLength = WordAt(data + start + sizeof(WORD));
    const std::size_t valueBytes = WordAt(data + start + 2 * sizeof(WORD)) == 1 ? valueLength * 2 : valueLength;
    if (at > blockEnd || valueBytes > blockEnd - at) return false;
    for (at = AlignedToFour(at + valueBytes); at < blockEnd;) {
        if (!BlockKeepsInside(data, at, blockEnd, depth + 1)) return false;
        at = AlignedToFour(at + WordAt(data + at));
    }
    return true;
}

std::wstring QueryText(const std::vector<unsigned char>& resource, const std::wstring& path) {
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(resource.data(), path.c_str(), &found, &length) || !found || length == 0) return {};
    const auto* begin = static_cast<const unsigned char*>(found);
    const unsigned char* end = resource.data() + resource.size();
    if (begin < resource.data() || begin >= end) return {};
    const std::size_t room = static_cast<std::size_t>(end - begin) / sizeof(wchar_t);
    std::wstring text(std::min<std::size_t>(length, room), L'\0');
    std::memcpy(text.data(), begin, text.size() * sizeof(wchar_t));
    text.resize(std::wcslen(text.c_str()));
    return text;
}

std::wstring Hex(DWORD value, int digits) {
    wchar_t text[16]{};
    std::swprintf(text, ARRAYSIZE(text), L"%0*X", digits, value);
    return text;
}

std::vector<unsigned char> ReadVersionResource(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0 || size > kLargestVersionResource) return {};
    std::vector<unsigned char> resource(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, resource.data())) return {};
    return resource;
}

}  // namespace

std::wstring FileDescriptionOf(const std::vector<unsigned char>& resource) {
    if (resource.size() < 6 || !BlockKeepsInside(resource.data(), 0, resource.size(), 1)) return {};
    // The translation table names the string tables there are, language and code page each.
    std::vector<std::wstring> tables;
    void* found = nullptr;
    UINT length = 0;
    if (VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &found, &length) && found) {
        const auto* at = static_cast<const unsigned char*>(found);
        const unsigned char* end = resource.data() + resource.size();
        std::size_t count = std::min<std::size_t>(length / (2 * sizeof(WORD)), kMostTranslations);
        if (at < resource.data() || at >= end) count = 0;
        for (std::size_t index = 0; index < count && at + 4 <= end; ++index, at += 4)
            tables.push_back(Hex(WordAt(at), 4) + Hex(WordAt(at + 2), 4));
    }
    // What programs that list no translation, or a wrong one, usually hold.
    for (const wchar_t* usual : {L"040904B0", L"040904E4", L"000004B0", L"080404B0"}) tables.push_back(usual);
    for (const std::wstring& table : tables)
        if (std::wstring text = QueryText(resource, L"\\StringFileInfo\\" + table + L"\\FileDescription");
            !text.empty())
            return text;
    return {};
}

const std::wstring& ProgramNames::DescriptionOf(const std::wstring& programPath) {
    std::wstring key = programPath;
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    if (const auto known = byPath_.find(key); known != byPath_.end()) return known->second;
    std::wstring description;
    // A file on the network is never read: the share may hang for tens of seconds.
    if (!programPath.empty() && CheckFile(programPath) == FilePresence::Present)
        description = FileDescriptionOf(ReadVersionResource(programPath));
    return byPath_.emplace(std::move(key), std::move(description)).first->second;
}

}  // namespace resolve
