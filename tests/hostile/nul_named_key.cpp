/*
 * Creates a key through ntdll, where a name is given with its length and may hold NULs, then works
 * below it with ordinary registry calls that start from the open handle. The destructor also goes
 * by the handle: it empties the key first, because a key with subkeys cannot be deleted, then
 * deletes it and closes the handle.
 */
#include "hostile/nul_named_key.h"

#include <winternl.h>

#include <stdexcept>

namespace {

using CreateKey = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, ULONG, UNICODE_STRING*, ULONG, ULONG*);
using DeleteKey = LONG(NTAPI*)(HANDLE);

template <typename Entry>
Entry NtEntry(const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

}  // namespace

NulNamedKey::NulNamedKey(HKEY parent, const std::wstring& name) {
    UNICODE_STRING keyName{};
    keyName.Buffer = const_cast<wchar_t*>(name.data());
    // The length is in bytes and counts no terminator: three characters with a NUL in the middle
    // give 6.
    keyName.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    keyName.MaximumLength = keyName.Length;
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = parent;
    attributes.ObjectName = &keyName;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    HANDLE key = nullptr;
    // Zero is the native success status. Throwing here means that no object exists and its
    // destructor will not run.
    if (NtEntry<CreateKey>("NtCreateKey")(&key, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, nullptr) != 0)
        throw std::runtime_error("cannot create a key with a NUL in its name");
    key_ = static_cast<HKEY>(key);
}

NulNamedKey::~NulNamedKey() {
    RegDeleteTreeW(key_, nullptr);
    NtEntry<DeleteKey>("NtDeleteKey")(key_);
    RegCloseKey(key_);
}

void NulNamedKey::SetDefault(const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(key_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a key below a NUL-named key");
    // The size is in bytes and includes the terminating NUL.
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}
