#pragma once
// The engine's registry reads: values of any type and size through the W
// entry points, with a size cap, and the names of subkeys and values in
// registry order, over the program's one key owner. Nothing here ever writes.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "registry/key.h"

namespace resolve {

// An open key, from the program's one key owner: opened for reading,
// closed by its owner, counted with every other key.
using RegistryKey = registry::Key;

// Values larger than this are read whole but kept cut to this many bytes.
constexpr DWORD kValueSizeCap = 64 * 1024;
// The largest value the engine reads at all; a larger one is only known to
// exist, cut before its first byte.
constexpr DWORD kWholeValueReadLimit = 16 * 1024 * 1024;

struct RegistryValue {
    bool exists = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;  // at most kValueSizeCap of them
    DWORD fullSize = 0;       // the size the registry holds
    bool cut = false;         // bytes holds less than fullSize

    bool IsText() const { return exists && (type == REG_SZ || type == REG_EXPAND_SZ); }
    // The text up to its first NUL, for REG_SZ and REG_EXPAND_SZ; empty otherwise.
    std::wstring Text() const;
};

// Reads a value (an empty name is the default value) of any type or size.
RegistryValue ReadValue(HKEY key, const std::wstring& name);

// The names of the key's subkeys in registry order, at most `limit` of them;
// `more` tells whether there were more.
std::vector<std::wstring> SubkeyNames(HKEY key, std::size_t limit, bool* more = nullptr);
// The names of the key's values in registry order, at most `limit` of them.
std::vector<std::wstring> ValueNames(HKEY key, std::size_t limit, bool* more = nullptr);

}  // namespace resolve
