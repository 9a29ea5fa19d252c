#pragma once
// Fix and undo files: for the problems that have a safe remedy, a .reg file
// that removes what is wrong, and beside it one that puts back exactly what
// the fix changes. Brisvane writes the files only; the user applies them
// with reg import. A per-user choice (UserChoice) is never touched: Windows
// resets a choice it did not write itself.
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace exports {

struct FixFiles {
    std::wstring fix;   // the .reg text of the fix
    std::wstring undo;  // the .reg text that restores what the fix changes
    std::size_t changes = 0;
    // The remedies left out, each in one line: under HKEY_LOCAL_MACHINE
    // without machine, or a value that could not be read.
    std::vector<std::wstring> left;
};

// Remedies for the resolutions' problems: an OpenWithProgids entry naming a
// ProgID that is not registered is removed, and so is an OpenWithList entry
// whose program (as Applications\<exe> registers it) is gone, with its
// letter in MRUList. A current user's class key whose program is gone while
// the machine's key it hides runs one that is there is removed whole. A
// shell extension handler whose DLL is missing is blocked through Shell
// Extensions\Blocked: the current user's, or with machine the local machine's.
// Under HKEY_LOCAL_MACHINE only when machine is set.
FixFiles FixFilesFor(const std::vector<resolve::Resolution>& resolutions, const resolve::RegistryRoots& roots,
                     bool machine, const std::wstring& what);

// Where the undo file of a fix file goes: FIX.reg gives FIX.undo.reg.
std::wstring UndoPathFor(const std::wstring& fixPath);

}  // namespace exports
