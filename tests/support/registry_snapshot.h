#pragma once
// A byte-exact picture of a registry subtree, read through the Unicode entry
// points (independently of the program's ANSI code): every key with its
// class string and last-write time, every value with its type and bytes.
// Two pictures are equal only if nothing below the key was written.
#include <windows.h>

#include <set>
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

// Where two snapshots differ: each key, value or subkey entry that changed,
// appeared or went away, named by its place ("value <path> <name>") without
// its contents.
using RegistryPlaces = std::set<std::string>;
RegistryPlaces ChangedPlaces(const RegistrySnapshot& before, const RegistrySnapshot& after);

// A key or value name as entries spell it, and a place with its names
// spelt out in UTF-8, for people.
std::string HexName(const std::wstring& name);
std::string ReadablePlace(const std::string& place);

// The first entry where two snapshots differ at a place not in allowed, in
// full, for a failure message; "none" if they differ nowhere else.
std::string FirstDifference(const RegistrySnapshot& before, const RegistrySnapshot& after,
                            const RegistryPlaces& allowed = {});
