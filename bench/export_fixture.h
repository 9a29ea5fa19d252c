#pragma once
// The synthetic registry of the command line's figures: two hives below
// HKCU\Software\Brisvane-bench\export-<pid>, the machine's classes holding
// numbered types and link schemes, and the bare loops that read the same
// keys and values as an export must at least.
#include <windows.h>

#include <cstddef>
#include <string>

#include "resolve/resolution.h"

namespace bench {

constexpr int kExportVerbsPerType = 2;

// HKCU\Software\Brisvane-bench\export-<pid>\{user,machine}\Software\Classes,
// with HKEY_CLASSES_ROOT remapped to the machine's classes.
class SyntheticRoots {
public:
    SyntheticRoots();
    ~SyntheticRoots();
    SyntheticRoots(const SyntheticRoots&) = delete;
    SyntheticRoots& operator=(const SyntheticRoots&) = delete;

    resolve::RegistryRoots roots() const { return {{user_, L"HKEY_CURRENT_USER"}, {machine_, L"HKEY_LOCAL_MACHINE"}}; }
    HKEY machine() const { return machine_; }
    // Remaps HKEY_CLASSES_ROOT to the machine's classes again, after another
    // figure remapped it elsewhere.
    void RemapClassRoot() const;

    // Types number first to last - 1: .bx<n> -> bxfile.<n> with a type name,
    // an icon, a content type and two verbs with captions and commands.
    void AddTypes(int first, int last);
    // Schemes brvscheme0… with URL Protocol, a name and an open command.
    void AddSchemes(int count);

private:
    std::wstring path_;
    HKEY base_ = nullptr, user_ = nullptr, machine_ = nullptr, classes_ = nullptr;
};

// What any export must do at least: enumerate the extensions, read each
// one's values, its class's type name, icon and verbs with their commands,
// and ask the shell for the type name. Returns a checksum so nothing is
// optimised away.
std::size_t BareExportLoop(HKEY machine);

// What listing the schemes must do at least: enumerate the class keys, look
// at every one that is not an extension for URL Protocol, and read each
// scheme's name and open command.
std::size_t BareSchemeLoop(HKEY machine);

}  // namespace bench
