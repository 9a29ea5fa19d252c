#include "registry/key.h"

#include <atomic>
#include <utility>

namespace registry {
namespace {

// Diagnostic counters: the reliability tests prove with them that every key
// opened is closed. Four increments per key cost nothing next to the open.
struct Counters {
    std::atomic<long> opens{0};
    std::atomic<long> closes{0};
};
Counters& ProcessCounters() {
    static Counters counters;
    return counters;
}
thread_local KeyCounts threadCounts;

// The most UTF-16 units of a path the registry's counted string takes: its
// length is 16 bits of bytes, at most 0xFFFC of them.
constexpr std::size_t kLongestPath = 0xFFFC / sizeof(wchar_t);

}  // namespace

void key_close::Counted(HKEY key) {
    RegCloseKey(key);
    ++ProcessCounters().closes;
    ++threadCounts.closes;
}

Key Key::Open(HKEY parent, const std::wstring& path, LONG* status) {
    Key key;
    LONG answer = ERROR_INVALID_HANDLE;
    // The entry point reads the path up to its first NUL, and a counted
    // string holds at most kLongestPath units of it: either way the key it
    // would open is another key than the one named.
    if (path.find(L'\0') != std::wstring::npos || path.size() > kLongestPath) {
        answer = ERROR_INVALID_NAME;
    } else if (parent) {
        HKEY opened = nullptr;
        answer = RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &opened);
        if (answer == ERROR_SUCCESS) {
            key.key_.reset(opened);
            ++ProcessCounters().opens;
            ++threadCounts.opens;
        }
    }
    if (status) *status = answer;
    return key;
}

KeyCounts CurrentKeyCounts() { return {ProcessCounters().opens.load(), ProcessCounters().closes.load()}; }

KeyCounts ThreadKeyCounts() { return threadCounts; }

}  // namespace registry
