#pragma once
// The merged class view Windows shows as HKEY_CLASSES_ROOT, built from the
// two hives' Software\Classes: key by key, a key under the current user
// hides the key of the same path under the local machine. Wine does not
// merge them, so the engine does it itself.
#include <string>
#include <vector>

#include "resolve/registry_key.h"
#include "resolve/resolution.h"
#include "win32/text.h"

namespace resolve {

// One key of the merged view, opened from the hive that holds it.
struct ClassKey {
    RegistryKey key;
    std::wstring fullPath;  // with its hive: HKEY_CURRENT_USER\Software\Classes\<path>
    bool fromUser = false;

    explicit operator bool() const { return static_cast<bool>(key); }
};

class ClassesView {
public:
    explicit ClassesView(const RegistryRoots& roots);

    // The current user's key of that path if there is one, else the local machine's.
    ClassKey Open(const std::wstring& path) const;
    // The key of that path in one hive only.
    ClassKey OpenInUser(const std::wstring& path) const;
    ClassKey OpenInMachine(const std::wstring& path) const;
    // Whether either hive has a key of that path: a ProgID is registered.
    bool Exists(const std::wstring& path) const;
    // The subkeys of that path in both hives, the current user's first, each
    // name once, at most `limit`.
    std::vector<std::wstring> SubkeyNames(const std::wstring& path, std::size_t limit, bool* more) const;

    std::wstring UserPath(const std::wstring& path) const;
    std::wstring MachinePath(const std::wstring& path) const;

private:
    // One hive's Software\Classes, with the first keys of the paths asked
    // for kept open: a path below a key the hive lacks is known missing
    // without asking, and one below a key it has is opened from that key.
    // Each first key is asked for once, however many of its paths are read.
    class Hive {
    public:
        explicit Hive(HKEY classes) : classes_(classes) {}
        RegistryKey Open(const std::wstring& path) const;
        explicit operator bool() const { return classes_ != nullptr; }

    private:
        struct TopKey {
            std::wstring name;
            RegistryKey key;  // closed where the hive has none
        };
        const TopKey* Top(const std::wstring& name) const;

        HKEY classes_;  // not owned
        mutable std::vector<TopKey> tops_;
    };

    const RegistryRoots& roots_;
    RegistryKey user_;
    RegistryKey machine_;
    Hive userHive_;
    Hive machineHive_;
};

// Registry names compare without regard to case.
inline bool SameRegistryName(const std::wstring& a, const std::wstring& b) { return win32::SameIgnoringCase(a, b); }

}  // namespace resolve
