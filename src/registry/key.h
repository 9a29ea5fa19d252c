#pragma once
// The program's one owner of registry keys. Every key Brisvane opens, for
// the details pane, the scan or the engine, is opened here for reading and
// counted here, so that the key-balance tests see every key and nothing
// outside this file can open a key for writing. Nothing here ever writes.
#include <windows.h>

#include <string>

#include "win32/unique_handle.h"

namespace registry {

namespace key_close {
// RegCloseKey, counted.
void Counted(HKEY key);
}  // namespace key_close

// An open key. Closes itself; a key that failed to open holds nothing and is
// never closed.
class Key {
public:
    // RegOpenKeyExW(parent, path, 0, KEY_READ). A path with a NUL inside, or
    // longer than the registry's counted string holds (32,766 units), is
    // refused with ERROR_INVALID_NAME: the platform would open the key it is
    // cut to. No parent gives ERROR_INVALID_HANDLE. On a nonzero status the
    // key stays closed; where status is given it receives that status.
    static Key Open(HKEY parent, const std::wstring& path, LONG* status = nullptr);

    HKEY get() const { return key_.get(); }
    explicit operator bool() const { return static_cast<bool>(key_); }
    void Close() { key_.reset(); }

private:
    win32::UniqueHandle<HKEY, key_close::Counted> key_;
};

// How many keys have been opened and closed through Key.
struct KeyCounts {
    long opens = 0;
    long closes = 0;
};
// In the whole process, every thread's keys together.
KeyCounts CurrentKeyCounts();
// On the calling thread alone: what one click of the window's opens, while
// the engine's worker reads keys of its own beside it.
KeyCounts ThreadKeyCounts();

}  // namespace registry
