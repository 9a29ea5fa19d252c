#pragma once
// The class-registry operations: open a key below HKEY_CLASSES_ROOT for
// reading, list its subkeys, close it. Nothing here ever writes.
#include <windows.h>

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

// RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ). On a nonzero status
// the key stays closed.
LONG OpenClassKey(const std::wstring& path, ClassKey& key);

// The fixed buffers an enumeration writes into.
struct EnumBuffers {
    std::wstring sKeyName = std::wstring(260, L' ');
    std::wstring sKeyClass = std::wstring(260, L' ');
    FILETIME ftLastWrite{};
};

// RegEnumKeyExA with name and class capacities of 260 bytes each. Whatever
// the status, both buffers receive what the platform left in the temporaries.
// A name or class that does not fit gives a nonzero status, as at the end.
LONG EnumSubkey(HKEY parent, LONG index, EnumBuffers& buffers);

// How many keys this process has opened and closed through this layer.
struct KeyCounts {
    long opens = 0;
    long closes = 0;
};
KeyCounts CurrentKeyCounts();

}  // namespace registry
