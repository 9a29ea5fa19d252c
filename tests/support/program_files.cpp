#include "support/program_files.h"

#include <stdexcept>

namespace {

void Align(std::vector<unsigned char>& bytes) {
    while (bytes.size() % 4 != 0) bytes.push_back(0);
}

void PutWord(std::vector<unsigned char>& bytes, std::size_t at, WORD value) {
    bytes[at] = static_cast<unsigned char>(value & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

void Append(std::vector<unsigned char>& bytes, const unsigned char* from, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) bytes.push_back(from[index]);
}

// One block: wLength, wValueLength, wType, the key, the value, the children.
std::vector<unsigned char> Block(const std::wstring& key, const std::vector<unsigned char>& value, bool text,
                                 const std::vector<std::vector<unsigned char>>& children) {
    std::vector<unsigned char> bytes(6, 0);
    Append(bytes, reinterpret_cast<const unsigned char*>(key.c_str()), (key.size() + 1) * sizeof(wchar_t));
    Align(bytes);
    Append(bytes, value.data(), value.size());
    for (const auto& child : children) {
        Align(bytes);
        Append(bytes, child.data(), child.size());
    }
    PutWord(bytes, 0, static_cast<WORD>(bytes.size()));
    PutWord(bytes, 2, static_cast<WORD>(text ? value.size() / sizeof(wchar_t) : value.size()));
    PutWord(bytes, 4, text ? 1 : 0);
    return bytes;
}

std::vector<unsigned char> TextValue(const std::wstring& text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.c_str());
    return {begin, begin + (text.size() + 1) * sizeof(wchar_t)};
}

std::wstring Hex4(WORD value) {
    wchar_t text[8]{};
    swprintf(text, 8, L"%04X", value);
    return text;
}

std::wstring ThisProgramFolder() {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

}  // namespace

std::vector<unsigned char> VersionResource(const std::wstring& description,
                                           const std::vector<std::pair<WORD, WORD>>& translations) {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    const auto* fixedBytes = reinterpret_cast<const unsigned char*>(&fixed);
    std::vector<std::vector<unsigned char>> tables;
    std::vector<unsigned char> table;
    for (const auto& [language, codePage] : translations) {
        tables.push_back(Block(Hex4(language) + Hex4(codePage), {}, true,
                               {Block(L"FileDescription", TextValue(description), true, {})}));
        for (const WORD word : {language, codePage}) {
            table.push_back(static_cast<unsigned char>(word & 0xFF));
            table.push_back(static_cast<unsigned char>(word >> 8));
        }
    }
    return Block(L"VS_VERSION_INFO", {fixedBytes, fixedBytes + sizeof fixed}, false,
                 {Block(L"StringFileInfo", {}, true, tables),
                  Block(L"VarFileInfo", {}, true, {Block(L"Translation", table, false, {})})});
}

ProgramFiles::ProgramFiles() {
    wchar_t temp[MAX_PATH]{};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"brisvane-programs-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
}

ProgramFiles::~ProgramFiles() {
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    RemoveDirectoryW(folder_.c_str());
}

std::wstring ProgramFiles::Add(const std::wstring& name, const std::optional<std::vector<unsigned char>>& version) {
    const std::wstring path = folder_ + L"\\" + name;
    // Without a version resource: the test program itself, which has none.
    wchar_t self[MAX_PATH]{};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::wstring source = version ? ThisProgramFolder() + L"\\..\\brisvane.exe" : std::wstring(self);
    if (!CopyFileW(source.c_str(), path.c_str(), FALSE)) throw std::runtime_error("a program could not be copied");
    files_.push_back(path);
    if (!version) return path;
    // The copy's own version resource is replaced, in whatever language it was given.
    std::vector<WORD> languages;
    if (const HMODULE copy = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        EnumResourceLanguagesW(
            copy, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
            [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) -> BOOL {
                reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&languages));
        FreeLibrary(copy);
    }
    if (languages.empty()) languages.push_back(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    const HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (!update) throw std::runtime_error("the copy's resources could not be opened");
    std::vector<unsigned char> bytes = *version;
    bool updated = true;
    for (const WORD language : languages)
        updated = UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO), language, bytes.data(),
                                  static_cast<DWORD>(bytes.size())) &&
                  updated;
    if (!EndUpdateResourceW(update, updated ? FALSE : TRUE) || !updated)
        throw std::runtime_error("the copy's version resource could not be replaced");
    return path;
}
