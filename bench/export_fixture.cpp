#include "export_fixture.h"

#include <shellapi.h>

namespace bench {
namespace {

HKEY Create(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void Set(HKEY key, const wchar_t* name, const std::wstring& value) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring ReadText(HKEY key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD size = sizeof buffer, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) return {};
    return std::wstring(buffer, size / sizeof(wchar_t));
}

}  // namespace

SyntheticRoots::SyntheticRoots()
    : path_(L"Software\\Brisvane-bench\\export-" + std::to_wstring(GetCurrentProcessId())) {
    base_ = Create(HKEY_CURRENT_USER, path_);
    user_ = Create(base_, L"user");
    machine_ = Create(base_, L"machine");
    RegCloseKey(Create(user_, L"Software\\Classes"));
    classes_ = Create(machine_, L"Software\\Classes");
    RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_);
}

SyntheticRoots::~SyntheticRoots() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    for (HKEY key : {classes_, user_, machine_, base_}) RegCloseKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

void SyntheticRoots::RemapClassRoot() const { RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_); }

void SyntheticRoots::AddTypes(int first, int last) {
    for (int number = first; number < last; ++number) {
        const std::wstring name = std::to_wstring(number);
        const std::wstring className = L"bxfile." + name;
        HKEY extension = Create(classes_, L".bx" + name);
        Set(extension, nullptr, className);
        Set(extension, L"Content Type", L"application/x-bx");
        RegCloseKey(extension);
        HKEY type = Create(classes_, className);
        Set(type, nullptr, L"基准文件 " + name);
        HKEY icon = Create(type, L"DefaultIcon");
        Set(icon, nullptr, L"C:\\windows\\system32\\notepad.exe,0");
        RegCloseKey(icon);
        for (int verb = 0; verb < kExportVerbsPerType; ++verb) {
            HKEY verbKey = Create(type, L"shell\\verb" + std::to_wstring(verb));
            Set(verbKey, nullptr, L"动作 " + std::to_wstring(verb));
            HKEY command = Create(verbKey, L"command");
            Set(command, nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
            RegCloseKey(command);
            RegCloseKey(verbKey);
        }
        RegCloseKey(type);
    }
}

void SyntheticRoots::AddSchemes(int count) {
    for (int number = 0; number < count; ++number) {
        HKEY scheme = Create(classes_, L"brvscheme" + std::to_wstring(number));
        Set(scheme, nullptr, L"URL:基准协议 " + std::to_wstring(number));
        Set(scheme, L"URL Protocol", L"");
        HKEY command = Create(scheme, L"shell\\open\\command");
        Set(command, nullptr, L"\"C:\\windows\\system32\\notepad.exe\" \"%1\"");
        RegCloseKey(command);
        RegCloseKey(scheme);
    }
}

// What any export must do at least: enumerate the extensions, read each
// one's values, its class's type name, icon and verbs with their commands,
// and ask the shell for the type name. Returns a checksum so nothing is
// optimised away.
std::size_t BareExportLoop(HKEY machine) {
    HKEY classes = nullptr;
    RegOpenKeyExW(machine, L"Software\\Classes", 0, KEY_READ, &classes);
    std::size_t total = 0;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = ARRAYSIZE(name);
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (name[0] != L'.') continue;
        HKEY extension = nullptr;
        if (RegOpenKeyExW(classes, name, 0, KEY_READ, &extension) != ERROR_SUCCESS) continue;
        const std::wstring className = ReadText(extension, nullptr);
        total += ReadText(extension, L"Content Type").size() + ReadText(extension, L"PerceivedType").size();
        RegCloseKey(extension);
        HKEY type = nullptr;
        if (RegOpenKeyExW(classes, className.c_str(), 0, KEY_READ, &type) == ERROR_SUCCESS) {
            total += ReadText(type, nullptr).size();
            HKEY icon = nullptr;
            if (RegOpenKeyExW(type, L"DefaultIcon", 0, KEY_READ, &icon) == ERROR_SUCCESS) {
                total += ReadText(icon, nullptr).size();
                RegCloseKey(icon);
            }
            HKEY shell = nullptr;
            if (RegOpenKeyExW(type, L"shell", 0, KEY_READ, &shell) == ERROR_SUCCESS) {
                wchar_t verb[260];
                for (DWORD verbIndex = 0;; ++verbIndex) {
                    DWORD verbLength = ARRAYSIZE(verb);
                    if (RegEnumKeyExW(shell, verbIndex, verb, &verbLength, nullptr, nullptr, nullptr, nullptr) !=
                        ERROR_SUCCESS)
                        break;
                    HKEY command = nullptr;
                    if (RegOpenKeyExW(shell, (std::wstring(verb) + L"\\command").c_str(), 0, KEY_READ, &command) ==
                        ERROR_SUCCESS) {
                        total += ReadText(command, nullptr).size();
                        RegCloseKey(command);
                    }
                }
                RegCloseKey(shell);
            }
            RegCloseKey(type);
        }
        SHFILEINFOW info{};
        SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME);
        total += wcslen(info.szTypeName);
    }
    RegCloseKey(classes);
    return total;
}

// What listing the schemes must do at least: enumerate the class keys, look
// at every one that is not an extension for URL Protocol, and read each
// scheme's name and open command.
std::size_t BareSchemeLoop(HKEY machine) {
    HKEY classes = nullptr;
    RegOpenKeyExW(machine, L"Software\\Classes", 0, KEY_READ, &classes);
    std::size_t total = 0;
    wchar_t name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = ARRAYSIZE(name);
        if (RegEnumKeyExW(classes, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (name[0] == L'.') continue;
        HKEY key = nullptr;
        if (RegOpenKeyExW(classes, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        if (RegQueryValueExW(key, L"URL Protocol", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            total += ReadText(key, nullptr).size();
            HKEY command = nullptr;
            if (RegOpenKeyExW(key, L"shell\\open\\command", 0, KEY_READ, &command) == ERROR_SUCCESS) {
                total += ReadText(command, nullptr).size();
                RegCloseKey(command);
            }
        }
        RegCloseKey(key);
    }
    RegCloseKey(classes);
    return total;
}

}  // namespace bench
