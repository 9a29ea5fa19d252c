#pragma once
// One extension whose machine-wide class default is overridden by the
// user's own choice of a second ProgID, written as a REGEDIT4 file and
// imported with regedit, as an installer and the shell's "open with" would
// leave them.
#include <string>

namespace outside {

struct ChainFixture {
    std::wstring extension;       // the extension key, with its full stop
    std::wstring classDefault;    // the ProgID the extension key's default value names
    std::wstring classTypeName;   // that ProgID's type name
    std::wstring classCommand;    // and its open command
    std::wstring chosenProgId;    // the ProgID of the user's choice
    std::wstring chosenTypeName;  // its type name
    std::wstring chosenCommand;   // and its open command
    std::wstring chosenHash;      // the choice's Hash value
};

const ChainFixture& TheChainFixture();
// Imports it once per driver run; true once it is in the registry.
bool EnsureChainFixtureImported();

}  // namespace outside
