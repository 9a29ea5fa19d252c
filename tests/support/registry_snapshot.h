#pragma once
// A byte-exact picture of a registry subtree, read through the Unicode entry
// points (independently of the program's ANSI code): every key with its
// class string and last-write time, every value with its type and bytes.
// Two pictures are equal only if nothing below the key was written.
#include <windows.h>

#include <string>
#include <vector>

struct RegistrySnapshot {
    // One line per key or value, in enumeration order; value data as bytes.
    std::vector<std::string> entries;

    bool operator==(const RegistrySnapshot&) const = default;
    std::size_t KeyCount() const;
    std::size_t ValueCount() const;
};

// Reads the subtree at root\path. A subkey that cannot be opened for reading
// is still recorded, with the class and time its parent reports for it.
// Subtrees given in skipped (paths below root\path) are recorded as names only.
RegistrySnapshot TakeRegistrySnapshot(HKEY root, const std::wstring& path,
                                      const std::vector<std::wstring>& skipped = {});

// The first entry where two snapshots differ, for a failure message.
std::string FirstDifference(const RegistrySnapshot& before, const RegistrySnapshot& after);
