#pragma once
// Which keys a backup of a type holds: every key its resolution reads, in
// each hive the merged class view reads it from, as whole subtrees.
#include <optional>
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace exports {

// One subtree to back up: the root it lies under and its path below it.
struct BackupKey {
    const resolve::RegistryRoot* root = nullptr;
    std::wstring path;      // below the root, e.g. Software\Classes\.txt
    std::wstring fullPath;  // with the root's name, as a .reg file names it
};

// The root and path of a key the engine shows by its full path; nothing when
// it lies under neither root.
std::optional<BackupKey> KeyOfFullPath(const std::wstring& fullPath, const resolve::RegistryRoots& roots);

// The subtrees that the resolutions read, each once (none inside another),
// sorted by path. A class key is taken from both hives, since the merged
// view looks at both, whether or not each exists now.
std::vector<BackupKey> KeysToBackUp(const std::vector<resolve::Resolution>& resolutions,
                                    const resolve::RegistryRoots& roots);

}  // namespace exports
