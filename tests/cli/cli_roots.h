#pragma once
// Fixture roots for brisvane-cli: a current user and a local machine of the
// test's own, each with Software\Classes below it, under a key the test owns.
// HKEY_CLASSES_ROOT is remapped to the machine's classes, as Wine shows it,
// so that the shell's type names come from the fixture too.
#include <windows.h>

#include <string>
#include <vector>

#include "cli/output.h"
#include "resolve/resolution.h"
#include "support/class_root_fixture.h"

class CliRoots {
public:
    // How the roots name themselves in key paths: as the hives they stand
    // for, or by where they really are, so that a .reg file written from
    // them imports back into the fixture.
    enum class Names { AsHives, WhereTheyAre };
    explicit CliRoots(Names names = Names::AsHives);
    ~CliRoots();
    CliRoots(const CliRoots&) = delete;
    CliRoots& operator=(const CliRoots&) = delete;

    const resolve::RegistryRoots& roots() const { return roots_; }
    // The key that holds both roots, below HKEY_CURRENT_USER.
    const std::wstring& rootPath() const { return base_.rootPath(); }

    // Paths below the user's or the machine's Software\Classes.
    void SetUserClass(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    void SetMachineClass(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    void DeleteMachineClass(const std::wstring& path);
    // A value of any type with exactly these bytes, below the user's or
    // the machine's root (not below Software\Classes).
    void SetUserRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size);
    void SetMachineRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size);
    // Removes everything below both roots.
    void DeleteEverything();
    // Where the user's and the machine's roots lie below HKEY_CURRENT_USER.
    std::wstring UserPath() const;
    std::wstring MachinePath() const;
    // A path below the local machine's or the current user's root itself.
    void SetMachine(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    void SetUser(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    // A per-user choice under the user's Explorer\FileExts.
    void SetUserChoice(const std::wstring& extension, const std::wstring& progId, bool withHash);

    // A registered type under the machine: extension -> class (with its type
    // name) -> one verb with its command.
    void AddMachineType(const std::wstring& extension, const std::wstring& className, const std::wstring& typeName,
                        const std::wstring& verb, const std::wstring& command);

private:
    ClassRootFixture base_;
    HKEY machineClasses_ = nullptr;
    resolve::RegistryRoots roots_;
};

// What one run of the command line gave.
struct CliRun {
    int exitCode = -1;
    std::wstring out;
    std::wstring err;
};

CliRun RunCommand(const std::vector<std::wstring>& args, const resolve::RegistryRoots& roots);

// A file in the temporary folder, removed at the end of the scope.
class TempFile {
public:
    explicit TempFile(const std::wstring& name);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::wstring& path() const { return path_; }
    void Write(const std::string& bytes) const;
    std::string Read() const;

private:
    std::wstring path_;
};

// The folder the test program runs from (brisvane-cli.exe lies one above).
std::wstring TestProgramFolder();
