#pragma once
// The engine's registry access: keys opened for reading through the W entry
// points, closed by their owner, values read with a size cap. Nothing here
// ever writes.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace resolve {

// An open key. Closes itself; a key that failed to open holds nothing.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    ~RegistryKey() { Close(); }

    // RegOpenKeyExW(parent, path, 0, KEY_READ). On failure the key stays closed.
    static RegistryKey Open(HKEY parent, const std::wstring& path);

    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }
    void Close();

private:
    HKEY key_ = nullptr;
};

// Values larger than this are read whole but kept cut to this many bytes.
constexpr DWORD kValueSizeCap = 64 * 1024;
// Values larger than this are not read at all.
constexpr DWORD kValueReadLimit = 16 * 1024 * 1024;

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
