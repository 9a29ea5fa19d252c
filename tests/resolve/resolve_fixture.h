#pragma once
// Two fixture hives for the resolution engine: keys the test owns under
// HKCU\Software\Brisvane-tests\<pid>-<n>, one standing for the current user
// and one for the local machine, passed to the engine as its roots.
#include <windows.h>

#include <string>

#include "resolve/resolution.h"
#include "support/class_root_fixture.h"

class ResolveFixture {
public:
    ResolveFixture();
    ~ResolveFixture();
    ResolveFixture(const ResolveFixture&) = delete;
    ResolveFixture& operator=(const ResolveFixture&) = delete;

    // The roots, named as the real hives so that key paths read as on a machine.
    const resolve::RegistryRoots& roots() const { return roots_; }
    ClassRootFixture& keys() { return keys_; }

    // Below the current user's or the local machine's Software\Classes.
    void UserClass(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    void MachineClass(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    // Below FileExts\<ext> of the current user.
    void FileExts(const std::wstring& extension, const std::wstring& path, const std::wstring& name,
                  const std::wstring& value);
    void MachineRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size);
    void MachineWide(const std::wstring& path, const std::wstring& name, DWORD type, std::wstring_view units);

    // A ProgID with a type name and one verb with a command, in one hive.
    void MachineProgId(const std::wstring& progId, const std::wstring& typeName, const std::wstring& verb,
                       const std::wstring& command);
    void UserProgId(const std::wstring& progId, const std::wstring& typeName, const std::wstring& verb,
                    const std::wstring& command);

    // The path of the machine's Software\Classes below HKEY_CURRENT_USER, for
    // remapping HKEY_CLASSES_ROOT to it.
    std::wstring MachineClassesPath() const { return keys_.rootPath() + L"\\machine\\Software\\Classes"; }

private:
    ClassRootFixture keys_;
    resolve::RegistryRoots roots_;
};

// The full paths the engine shows, with their hives.
inline const std::wstring kUserClasses = L"HKEY_CURRENT_USER\\Software\\Classes\\";
inline const std::wstring kMachineClasses = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\";
inline const std::wstring kFileExts =
    L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
