#pragma once
// A fixture class root: a key the test owns under HKEY_CURRENT_USER, with
// HKEY_CLASSES_ROOT remapped to it for this process. The code under test
// keeps calling HKEY_CLASSES_ROOT, exactly as it does on a real machine.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class ClassRootFixture {
public:
    ClassRootFixture();
    ~ClassRootFixture();
    ClassRootFixture(const ClassRootFixture&) = delete;
    ClassRootFixture& operator=(const ClassRootFixture&) = delete;

    // The fixture root itself, opened for writing.
    HKEY root() const { return root_; }
    const std::wstring& rootPath() const { return rootPath_; }  // below HKEY_CURRENT_USER

    // Creates a key (and its parents) below the fixture root.
    void CreateKey(const std::wstring& path);
    // A REG_SZ value; no name means the default value.
    void SetString(const std::wstring& path, const std::wstring& name, const std::wstring& value);
    void SetDefault(const std::wstring& path, const std::wstring& value) { SetString(path, L"", value); }
    // A value of any type with exactly these bytes.
    void SetRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size);
    // A value with exactly these UTF-16 units, no terminator added.
    void SetWide(const std::wstring& path, const std::wstring& name, DWORD type, std::wstring_view units);
    void DeleteTree(const std::wstring& path);

    // An extension key with a class key holding a type name, the common case.
    void AddExtension(const std::wstring& extension, const std::wstring& className, const std::wstring& typeName);

private:
    HKEY OpenForWrite(const std::wstring& path);

    std::wstring rootPath_;
    HKEY root_ = nullptr;
};
