#include "bare_reads.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace bench {
namespace {

// The shell's flag words of the scan: type name, display name, system icon
// index, shell icon size, by attributes only; large and small icon.
constexpr UINT kLargeIconFlags = 0x4614;
constexpr UINT kSmallIconFlags = 0x4615;

// The default value (no name) or a named value, in two calls as the program reads it.
std::string ReadText(HKEY key, const char* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) return {};
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return {};
    return std::string(data.data());
}

std::string ReadKeyText(const std::string& path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string text = ReadText(key, name);
    RegCloseKey(key);
    return text;
}

}  // namespace

int BareScanLoop() {
    int extensions = 0;
    for (DWORD index = 0;; ++index) {
        char name[260];
        char keyClass[260];
        DWORD nameSize = sizeof name, classSize = sizeof keyClass;
        FILETIME lastWrite;
        if (RegEnumKeyExA(HKEY_CLASSES_ROOT, index, name, &nameSize, nullptr, keyClass, &classSize, &lastWrite) !=
            ERROR_SUCCESS)
            break;
        if (name[0] != '.') continue;
        SHFILEINFOA info{};
        SHGetFileInfoA(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, kLargeIconFlags);
        info = SHFILEINFOA{};
        SHGetFileInfoA(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, kSmallIconFlags);
        ++extensions;
    }
    return extensions;
}

int BareDetailsRead(const std::string& extension) {
    std::string classKey;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        classKey = ReadText(key, nullptr);
        ReadText(key, "content type");
        RegCloseKey(key);
    }
    if (classKey.empty()) classKey = extension;
    ReadKeyText(classKey + "\\DefaultIcon", nullptr);

    HKEY shell = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (classKey + "\\shell").c_str(), 0, KEY_READ, &shell) != ERROR_SUCCESS)
        return 0;
    ReadText(shell, nullptr);
    int verbs = 0;
    for (DWORD index = 0;; ++index) {
        char name[260];
        char keyClass[260];
        DWORD nameSize = sizeof name, classSize = sizeof keyClass;
        FILETIME lastWrite;
        if (RegEnumKeyExA(shell, index, name, &nameSize, nullptr, keyClass, &classSize, &lastWrite) != ERROR_SUCCESS)
            break;
        const std::string verb = classKey + "\\shell\\" + name;
        ReadKeyText(verb, nullptr);
        ReadKeyText(verb + "\\command", nullptr);
        ++verbs;
    }
    RegCloseKey(shell);
    return verbs;
}

}  // namespace bench
