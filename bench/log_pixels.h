#pragma once
// The screen's dots per inch for the processes this one starts. Wine 8 reads
// HKCU\Control Panel\Desktop "LogPixels" once, when a process starts, so a
// child started meanwhile runs at that DPI while this process keeps its own.
// The benchmark's prefix is its own; the value still goes back as it was.
#include <windows.h>

#include <optional>
#include <vector>

#include "win32/unique_handle.h"

namespace bench {

class LogPixelsForNewProcesses {
public:
    explicit LogPixelsForNewProcesses(DWORD dpi);
    // Puts the value back as it was, or removes it if there was none.
    ~LogPixelsForNewProcesses();
    LogPixelsForNewProcesses(const LogPixelsForNewProcesses&) = delete;
    LogPixelsForNewProcesses& operator=(const LogPixelsForNewProcesses&) = delete;

    bool applied() const { return applied_; }

private:
    static void CloseKey(HKEY key) { RegCloseKey(key); }

    // The value as it was, whatever its type.
    struct Value {
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    win32::UniqueHandle<HKEY, CloseKey> desktop_;
    std::optional<Value> before_;
    bool applied_ = false;
};

}  // namespace bench
