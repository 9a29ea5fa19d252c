#pragma once
// Thousands of extension keys with their class keys, written as a REGEDIT4
// file and imported into the prefix's class root with regedit, as an
// installer would leave them.
#include <string>
#include <vector>

namespace outside {

struct SyntheticExtension {
    std::wstring name;      // with its full stop, letters in mixed case
    std::wstring classKey;  // the extension key's default value; empty when it has none
    bool classExists = false;
    std::wstring typeName;  // the class key's default value, when the class exists
};

// The extensions, in the order they are written; the same on every run.
const std::vector<SyntheticExtension>& SyntheticExtensions();
// Imports them once per driver run; true once they are in the class root.
bool EnsureSyntheticClassRootImported();

}  // namespace outside
