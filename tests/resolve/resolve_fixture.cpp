/*
 * Builds two small registry trees, user and machine, under one fixture root and hands out
 * read-only handles to them as the engine's roots. The setters write through the fixture root by
 * relative path rather than through those handles, so keys can be added at any time after
 * construction. Each setter only prefixes its path; the ProgID helpers build on the class setters.
 */
#include "resolve/resolve_fixture.h"

namespace {
// These prefixes are relative to the fixture root and end in a backslash, so a caller's path is
// appended directly and must not start with one.
constexpr wchar_t kUserClassesBelow[] = L"user\\Software\\Classes\\";
constexpr wchar_t kMachineClassesBelow[] = L"machine\\Software\\Classes\\";
constexpr wchar_t kFileExtsBelow[] = L"user\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// The caller owns the returned handle and must close it; a failed open yields null, as the status
// is dropped.
HKEY OpenForReading(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    RegOpenKeyExW(root, path, 0, KEY_READ, &key);
    return key;
}
}  // namespace

ResolveFixture::ResolveFixture() {
    // Creating these first ensures that user and machine exist when they are opened below.
    keys_.CreateKey(L"user\\Software\\Classes");
    keys_.CreateKey(L"machine\\Software\\Classes");
    roots_.currentUser = {OpenForReading(keys_.root(), L"user"), L"HKEY_CURRENT_USER"};
    roots_.localMachine = {OpenForReading(keys_.root(), L"machine"), L"HKEY_LOCAL_MACHINE"};
}

ResolveFixture::~ResolveFixture() {
    // The destructor body runs before keys_ is destroyed, so both handles are closed while the
    // fixture still exists.
    RegCloseKey(roots_.currentUser.key);
    RegCloseKey(roots_.localMachine.key);
}

void ResolveFixture::UserClass(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    keys_.SetString(kUserClassesBelow + path, name, value);
}
void ResolveFixture::MachineClass(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    keys_.SetString(kMachineClassesBelow + path, name, value);
}
void ResolveFixture::FileExts(const std::wstring& extension, const std::wstring& path, const std::wstring& name,
                              const std::wstring& value) {
    // The extension keeps its dot: .plat with UserChoice gives FileExts\.plat\UserChoice.
    keys_.SetString(kFileExtsBelow + extension + L"\\" + path, name, value);
}
void ResolveFixture::MachineRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                                DWORD size) {
    keys_.SetRaw(kMachineClassesBelow + path, name, type, data, size);
}
void ResolveFixture::MachineWide(const std::wstring& path, const std::wstring& name, DWORD type,
                                 std::wstring_view units) {
    keys_.SetWide(kMachineClassesBelow + path, name, type, units);
}

void ResolveFixture::MachineProgId(const std::wstring& progId, const std::wstring& typeName, const std::wstring& verb,
                                   const std::wstring& command) {
    MachineClass(progId, L"", typeName);
    // For chosen.file and the verb open, the command goes to chosen.file\shell\open\command.
    MachineClass(progId + L"\\shell\\" + verb + L"\\command", L"", command);
}
void ResolveFixture::UserProgId(const std::wstring& progId, const std::wstring& typeName, const std::wstring& verb,
                                const std::wstring& command) {
    UserClass(progId, L"", typeName);
    UserClass(progId + L"\\shell\\" + verb + L"\\command", L"", command);
}
