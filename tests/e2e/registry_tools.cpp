#include "e2e/registry_tools.h"

#include <fstream>
#include <sstream>

#include "e2e/unique_handle.h"

namespace outside {

namespace {

constexpr wchar_t kRootName[] = L"HKEY_CLASSES_ROOT";

std::wstring Decode(const std::string& bytes) {
    if (bytes.empty()) return {};
    // Console tools write in the console's output code page.
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0) codePage = GetOEMCP();
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), length);
    return text;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wstringstream stream(text);
    std::wstring line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A value line: four spaces, the name, four spaces, the type, four spaces,
// the data. The default value's name is shown in parentheses, in the
// language of the locale ("(Default)", "(默认)").
std::optional<RegValue> ParseValueLine(const std::wstring& line) {
    const std::wstring gap = L"    ";
    if (line.rfind(gap, 0) != 0) return std::nullopt;
    const std::size_t typeStart = line.find(L"    REG_", gap.size());
    if (typeStart == std::wstring::npos) return std::nullopt;
    RegValue value;
    value.name = line.substr(gap.size(), typeStart - gap.size());
    if (value.name.size() >= 2 && value.name.front() == L'(' && value.name.back() == L')') value.name.clear();
    const std::size_t typeEnd = line.find(gap, typeStart + gap.size());
    value.type = line.substr(typeStart + gap.size(),
                             typeEnd == std::wstring::npos ? std::wstring::npos : typeEnd - typeStart - gap.size());
    if (typeEnd != std::wstring::npos) value.data = line.substr(typeEnd + gap.size());
    return value;
}

}  // namespace

const RegValue* RegKey::Find(const std::wstring& name) const {
    for (const RegValue& value : values)
        if (lstrcmpiW(value.name.c_str(), name.c_str()) == 0) return &value;
    return nullptr;
}

std::wstring RegKey::Text(const std::wstring& name) const {
    const RegValue* value = Find(name);
    return value && value->IsText() ? value->data : std::wstring();
}

std::optional<std::wstring> RunAndCapture(const std::wstring& commandLine, DWORD* exitCode) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return std::nullopt;
    UniqueHandle reader(readEnd), writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring mutableLine = commandLine;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        return std::nullopt;
    UniqueHandle process(info.hProcess), thread(info.hThread);
    writer.reset();

    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(readEnd, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
    WaitForSingleObject(info.hProcess, INFINITE);
    if (exitCode) GetExitCodeProcess(info.hProcess, exitCode);
    return Decode(bytes);
}

std::vector<RegKey> QueryClassesRoot(const std::wstring& path, bool recursive) {
    std::wstring command = L"reg.exe query \"HKCR\\" + path + L"\"";
    if (recursive) command += L" /s";
    DWORD exitCode = 1;
    const auto output = RunAndCapture(command, &exitCode);
    std::vector<RegKey> keys;
    if (!output || exitCode != 0) return keys;
    const std::wstring prefix = std::wstring(kRootName) + L"\\";
    for (const std::wstring& line : Lines(*output)) {
        if (line.rfind(prefix, 0) == 0) {
            keys.push_back({line.substr(prefix.size()), {}});
        } else if (auto value = ParseValueLine(line); value && !keys.empty()) {
            keys.back().values.push_back(*value);
        }
    }
    return keys;
}

std::vector<std::wstring> ClassesRootSubkeys() {
    std::vector<std::wstring> names;
    const auto output = RunAndCapture(L"reg.exe query HKCR");
    if (!output) return names;
    const std::wstring prefix = std::wstring(kRootName) + L"\\";
    for (const std::wstring& line : Lines(*output))
        if (line.rfind(prefix, 0) == 0) names.push_back(line.substr(prefix.size()));
    return names;
}

bool ImportRegFile(const std::wstring& path) {
    DWORD exitCode = 1;
    const auto output = RunAndCapture(L"regedit.exe /S \"" + path + L"\"", &exitCode);
    return output.has_value() && exitCode == 0;
}

bool ImportRegText(const std::string& ansiText, const std::wstring& fileName) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + fileName;
    {
        std::ofstream file(path.c_str(), std::ios::binary);
        file << ansiText;
        if (!file) return false;
    }
    const bool imported = ImportRegFile(path);
    DeleteFileW(path.c_str());
    return imported;
}

}  // namespace outside
