#pragma once
// A synthetic class root for the benchmark: a key under
// HKCU\Software\Brisvane-bench\<pid>, with HKEY_CLASSES_ROOT remapped to it
// for this process. Keys are written straight through RegCreateKeyExW so
// that building tens of thousands of them takes seconds, not minutes.
#include <windows.h>

#include <string>

class BenchClassRoot {
public:
    BenchClassRoot();
    ~BenchClassRoot();
    BenchClassRoot(const BenchClassRoot&) = delete;
    BenchClassRoot& operator=(const BenchClassRoot&) = delete;

    // Removes every key below the root; the remapping stays.
    void Empty();
    // Extensions number `first` to `last - 1`: ".bv<n>" naming the class key
    // "bvfile.<n>", whose default value is a type name. The type names are
    // shuffled against the extension order, so that a sort by type really
    // moves rows.
    void AddNumberedExtensions(int first, int last);
    // One extension with a class key holding a content type, a default
    // icon, a default verb and `verbs` verbs, each with a caption and a command.
    void AddExtensionWithVerbs(const std::wstring& extension, const std::wstring& className, int verbs);

private:
    HKEY Create(HKEY parent, const std::wstring& name);
    void SetDefault(HKEY key, const std::wstring& value);
    void SetValue(HKEY key, const wchar_t* name, const std::wstring& value);

    std::wstring path_;
    HKEY root_ = nullptr;
};
