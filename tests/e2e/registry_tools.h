#pragma once
// The prefix's own registry tools, run as separate programs: reg.exe to read
// what the class root holds, regedit.exe to import a file of keys. They are
// Wine's, independent of the program under test.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace outside {

// Runs a command line and returns what it wrote to its standard output,
// decoded from the console code page, or nothing if it could not be run.
std::optional<std::wstring> RunAndCapture(const std::wstring& commandLine, DWORD* exitCode = nullptr);

struct RegValue {
    std::wstring name;  // empty for the default value
    std::wstring type;  // REG_SZ, REG_EXPAND_SZ, REG_DWORD, ...
    std::wstring data;
    bool IsText() const { return type == L"REG_SZ" || type == L"REG_EXPAND_SZ"; }
};

struct RegKey {
    std::wstring path;  // below HKEY_CLASSES_ROOT, without a leading backslash
    std::vector<RegValue> values;
    const RegValue* Find(const std::wstring& name) const;  // case-insensitive, as the registry is
    // The value's text if it is of a text type, else the empty text.
    std::wstring Text(const std::wstring& name) const;
};

// `reg query HKCR\<path>`, or with /s everything below it, in the order the
// tool prints the keys (the registry's enumeration order). Empty if the key
// does not exist.
std::vector<RegKey> QueryClassesRoot(const std::wstring& path, bool recursive);
// The names of the direct subkeys of HKEY_CLASSES_ROOT, in enumeration order.
std::vector<std::wstring> ClassesRootSubkeys();

// `regedit /S file`; true if the import reported success.
bool ImportRegFile(const std::wstring& path);
// Writes a REGEDIT4 text, already in the ANSI code page that regedit reads it
// in, to a file of the temporary folder, imports it and deletes the file.
bool ImportRegText(const std::string& ansiText, const std::wstring& fileName);

}  // namespace outside
