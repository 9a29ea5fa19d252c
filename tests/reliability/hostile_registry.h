#pragma once
// A seeded generator of hostile class roots: extensions, class keys and
// verbs whose names and values are built to break a reader. The same seed
// always gives the same registry; what the program should show for it
// depends on the ANSI code page and is worked out by registration_model.h.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ClassRootFixture;

namespace hostile {

struct Value {
    std::wstring name;  // empty: the key's default value
    DWORD type = REG_SZ;
    std::string bytes;  // exactly as stored
};

struct Key {
    std::wstring name;
    std::wstring keyClass;  // the key's class string, usually empty
    bool locked = false;    // reading it is denied to everyone
    std::vector<Value> values;
    // Once written: in the order in which the registry enumerates them.
    std::vector<std::unique_ptr<Key>> children;

    // The subkey or value of that name, compared as the registry compares
    // names (case-insensitively); null when there is none.
    Key* FindChild(std::wstring_view childName) const;
    const Value* FindValue(std::wstring_view valueName) const;

    Key& AddChild(std::wstring childName);
    // Sets (or replaces) a value.
    void SetValue(Value value);
    std::size_t CountKeys() const;
};

// The registry's own comparison of key and value names, for the characters
// the generator uses.
bool SameName(std::wstring_view a, std::wstring_view b);

struct Registry {
    std::uint32_t seed = 0;
    Key root;  // stands for the fixture key, i.e. HKEY_CLASSES_ROOT
    std::size_t bigValues = 0;
    std::size_t manyVerbClasses = 0;
};

Registry Generate(std::uint32_t seed);

// Writes a generated registry below a fixture's root, puts the model's
// children in the registry's own enumeration order, then locks the keys that
// are to be unreadable. Unlocks them again on destruction, so that the
// fixture can delete its tree.
class WrittenRegistry {
public:
    WrittenRegistry(ClassRootFixture& fixture, Registry& registry);
    ~WrittenRegistry();
    WrittenRegistry(const WrittenRegistry&) = delete;
    WrittenRegistry& operator=(const WrittenRegistry&) = delete;

private:
    HKEY root_;
    std::vector<std::wstring> lockedPaths_;
};

// The UTF-16 units of a text as a REG_SZ stores them, with its terminator.
std::string Utf16Bytes(std::wstring_view text, bool terminated = true);

}  // namespace hostile
