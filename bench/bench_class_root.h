#pragma once
// A synthetic class root for the benchmark: a key under
// HKCU\Software\Brisvane-bench\<pid>, with HKEY_CLASSES_ROOT remapped to it
// for this process. Keys are written straight through RegCreateKeyExW so
// that building tens of thousands of them takes seconds, not minutes.
#include <windows.h>

#include <string>

namespace bench {

// Extensions number `first` to `last - 1` below `root`: ".bv<n>" naming the
// class key "bvfile.<n>", whose default value is a type name. The type names
// are shuffled against the extension order, so that a sort by type really
// moves rows.
void AddNumberedExtensionKeys(HKEY root, int first, int last);

}  // namespace bench

class BenchClassRoot {
public:
    // A new, empty root of this process's own.
    BenchClassRoot();
    // The root another benchmark process built and still owns (its process
    // id), remapped for this process too and left as it is at the end.
    explicit BenchClassRoot(DWORD ownerProcessId);
    ~BenchClassRoot();
    BenchClassRoot(const BenchClassRoot&) = delete;
    BenchClassRoot& operator=(const BenchClassRoot&) = delete;

    // Remaps HKEY_CLASSES_ROOT to this root again, after another fixture
    // remapped it elsewhere.
    void RemapClassRoot();
    // Removes every key below the root; the remapping stays.
    void Empty();
    // bench::AddNumberedExtensionKeys below this root.
    void AddNumberedExtensions(int first, int last);
    // One extension with a class key holding a content type, a default
    // icon, a default verb and `verbs` verbs, each with a caption and a command.
    void AddExtensionWithVerbs(const std::wstring& extension, const std::wstring& className, int verbs);

private:
    std::wstring path_;
    HKEY root_ = nullptr;
    bool owned_ = true;
};
