#include "export/reg_file.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "resolve/registry_key.h"

namespace exports {
namespace {

constexpr std::size_t kMaxSubkeys = 1u << 20;
// regedit ends a line of hex before the 80th column and goes on after two spaces.
constexpr std::size_t kHexLineWidth = 77;

// A line break or a NUL cannot stand in a name of a .reg file: the line ends there.
bool FitsAName(const std::wstring& name) {
    return name.find_first_of(std::wstring(L"\r\n\0", 3)) == std::wstring::npos;
}

std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

// A REG_SZ that regedit writes as a quoted string: one terminating NUL and
// no other, and nothing that would end the line.
bool IsPlainString(const std::vector<BYTE>& bytes, std::wstring& text) {
    if (bytes.size() < sizeof(wchar_t) || bytes.size() % sizeof(wchar_t) != 0) return false;
    text.assign(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), bytes.size());
    if (text.back() != L'\0') return false;
    text.pop_back();
    return text.find_first_of(std::wstring(L"\r\n\0", 3)) == std::wstring::npos;
}

// The bytes as regedit writes them: two digits each, a comma between them,
// a line ended by a backslash where it grows too long.
std::wstring Hex(std::wstring line, const std::vector<BYTE>& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (line.size() + 3 > kHexLineWidth) {
            text += line + L"\\\r\n";
            line = L"  ";
        }
        line += kDigits[bytes[at] >> 4];
        line += kDigits[bytes[at] & 0xF];
        if (at + 1 < bytes.size()) line += L',';
    }
    return text + line + L"\r\n";
}

}  // namespace

std::wstring ValueEntry(const std::wstring& name, DWORD type, const std::vector<BYTE>& bytes) {
    const std::wstring named = (name.empty() ? std::wstring(L"@") : Quoted(name)) + L"=";
    std::wstring text;
    if (type == REG_SZ && IsPlainString(bytes, text)) return named + Quoted(text) + L"\r\n";
    if (type == REG_DWORD && bytes.size() == sizeof(DWORD)) {
        DWORD number = 0;
        std::memcpy(&number, bytes.data(), sizeof number);
        wchar_t digits[16]{};
        std::swprintf(digits, 16, L"%08lx", static_cast<unsigned long>(number));
        return named + L"dword:" + digits + L"\r\n";
    }
    wchar_t kind[24]{};
    if (type == REG_BINARY)
        std::swprintf(kind, 24, L"hex:");
    else
        std::swprintf(kind, 24, L"hex(%lx):", static_cast<unsigned long>(type));
    return Hex(named + kind, bytes);
}

std::optional<std::wstring> ReadValueEntry(HKEY key, const std::wstring& name) {
    if (!FitsAName(name)) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::vector<BYTE> bytes(size);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    bytes.resize(size);
    return ValueEntry(name, type, bytes);
}

namespace {

class RegFileWriter {
public:
    explicit RegFileWriter(RegFileGaps& gaps) : gaps_(gaps) {}
    void Comment(std::wstring line) {
        for (wchar_t& c : line)
            if (c == L'\r' || c == L'\n' || c == L'\0') c = L' ';
        text_ += L"; " + line + L"\r\n";
    }
    void Blank() { text_ += L"\r\n"; }
    void Key(HKEY key, const std::wstring& fullPath);
    const std::wstring& text() const { return text_; }

private:
    void Values(HKEY key, const std::wstring& fullPath);

    RegFileGaps& gaps_;
    std::wstring text_;
};

void RegFileWriter::Key(HKEY key, const std::wstring& fullPath) {
    text_ += L"[" + fullPath + L"]\r\n";
    Values(key, fullPath);
    Blank();
    bool more = false;
    for (const std::wstring& name : resolve::SubkeyNames(key, kMaxSubkeys, &more)) {
        const std::wstring childPath = fullPath + L"\\" + name;
        const resolve::RegistryKey child = resolve::RegistryKey::Open(key, name);
        if (!FitsAName(name))
            gaps_.unwritable.push_back(L"键 " + childPath + L"：名称中有换行符或空字符");
        else if (!child)
            gaps_.unwritable.push_back(L"键 " + childPath + L"：无法打开");
        else
            Key(child.get(), childPath);
    }
    if (more)
        gaps_.unwritable.push_back(L"键 " + fullPath + L"：子键过多，只备份了前 " + std::to_wstring(kMaxSubkeys) +
                                   L" 个");
}

void RegFileWriter::Values(HKEY key, const std::wstring& fullPath) {
    DWORD longestName = 0, largestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &largestData,
                         nullptr, nullptr) != ERROR_SUCCESS) {
        gaps_.unwritable.push_back(L"键 " + fullPath + L"：无法读取其值");
        return;
    }
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(largestData);
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size()), size = static_cast<DWORD>(data.size()), type = 0;
        const LSTATUS status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) return;
        if (status == ERROR_MORE_DATA) {
            // The value grew since the key was asked: make room and read it again.
            if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                                 &largestData, nullptr, nullptr) != ERROR_SUCCESS ||
                (longestName + 1 <= name.size() && largestData <= data.size())) {
                gaps_.unwritable.push_back(L"键 " + fullPath + L"：一个值无法读取");
                ++index;
                continue;
            }
            name.resize(longestName + 1);
            data.resize(largestData);
            continue;
        }
        ++index;
        const std::wstring valueName(name.data(), nameLength);
        if (status != ERROR_SUCCESS) {
            gaps_.unwritable.push_back(L"键 " + fullPath + L" 的值 " + valueName + L"：无法读取");
        } else if (!FitsAName(valueName)) {
            gaps_.unwritable.push_back(L"键 " + fullPath + L" 的一个值：名称中有换行符或空字符");
        } else {
            text_ += ValueEntry(valueName, type, std::vector<BYTE>(data.begin(), data.begin() + size));
        }
    }
}

}  // namespace

std::wstring RegFileOf(const std::vector<BackupKey>& keys, const std::vector<std::wstring>& heading,
                       RegFileGaps& gaps) {
    RegFileWriter writer(gaps);
    for (const std::wstring& line : heading) writer.Comment(line);
    writer.Blank();
    for (const BackupKey& key : keys) {
        const resolve::RegistryKey opened = resolve::RegistryKey::Open(key.root->key, key.path);
        if (opened)
            writer.Key(opened.get(), key.fullPath);
        else
            gaps.absent.push_back(key.fullPath);
    }
    if (!gaps.absent.empty()) {
        writer.Comment(L"备份时以下键不存在，导入此文件不会在那里创建或删除任何内容：");
        for (const std::wstring& absent : gaps.absent) writer.Comment(L"  " + absent);
    }
    return kRegFileHeader + writer.text();
}

std::string AsUtf16File(const std::wstring& text) {
    const std::wstring marked = L"\uFEFF" + text;
    return std::string(reinterpret_cast<const char*>(marked.data()), marked.size() * sizeof(wchar_t));
}

}  // namespace exports
