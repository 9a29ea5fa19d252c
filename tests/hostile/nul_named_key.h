#pragma once
// A registry key whose name holds a NUL, which only the native API can
// create: the Win32 entry points end every name at its first NUL. The key
// and everything below it are deleted again when this goes.
#include <windows.h>

#include <string>

class NulNamedKey {
public:
    NulNamedKey(HKEY parent, const std::wstring& name);  // name may hold NULs
    ~NulNamedKey();
    NulNamedKey(const NulNamedKey&) = delete;
    NulNamedKey& operator=(const NulNamedKey&) = delete;

    HKEY handle() const { return key_; }
    // A REG_SZ value below the key, at a path without NULs.
    void SetDefault(const std::wstring& path, const std::wstring& value);

private:
    HKEY key_ = nullptr;
};
