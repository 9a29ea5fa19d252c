#pragma once
// The class-registry operations: open a key below HKEY_CLASSES_ROOT for
// reading, list its subkeys, close it. Nothing here ever writes.
#include <windows.h>

#include <optional>
#include <string>

namespace registry {

// An open class key. Closes itself; a key that failed to open holds nothing
// and is never closed.
class ClassKey {
public:
    ClassKey() = default;
    ClassKey(const ClassKey&) = delete;
    ClassKey& operator=(const ClassKey&) = delete;
    ClassKey(ClassKey&& other) noexcept;
    ClassKey& operator=(ClassKey&& other) noexcept;
    ~ClassKey() { Close(); }

    HKEY get() const { return key_; }
    bool IsOpen() const { return key_ != nullptr; }
    void Close();

private:
    friend LONG OpenClassKey(const std::wstring& path, ClassKey& key);
    HKEY key_ = nullptr;
};

// RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ). A path with a NUL
// inside, or longer than the registry's counted string holds (32,766
// units), is refused with ERROR_INVALID_NAME: the platform would open the
// key it is cut to. On a nonzero status the key stays closed.
LONG OpenClassKey(const std::wstring& path, ClassKey& key);

// The name of the index-th subkey of parent, whole, through RegEnumKeyExW.
// The design's buffers hold 260 bytes each in the ANSI code page: a name or
// class that would need more than 259 of them gives nothing, as past the
// last subkey, and so ends an enumeration. A NUL inside a name is kept: the
// name cut there would be another key's. Where status is given it receives the
// platform's answer: ERROR_NO_MORE_ITEMS past the last subkey,
// ERROR_MORE_DATA for a name or class too long, or why the call failed.
std::optional<std::wstring> EnumSubkeyName(HKEY parent, DWORD index, LONG* status = nullptr);

// How many keys this process has opened and closed through this layer.
struct KeyCounts {
    long opens = 0;
    long closes = 0;
};
KeyCounts CurrentKeyCounts();

}  // namespace registry
