#pragma once
// 导出… on a worker thread. Resolving every extension of a machine takes
// seconds to minutes; done in the menu handler it left the window
// unanswered all that time. The worker only reads the registry and writes
// the file, and tells the window how far it got by posted messages; only
// the window's own thread touches controls.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

#include "resolve/resolution.h"

namespace ui {

class ExportJob {
public:
    enum class Format { Json, Csv };
    struct Outcome {
        bool written = false;
        bool cancelled = false;
        std::size_t count = 0;  // extensions written
        std::wstring reason;    // why the file was not written
    };

    // Posted to the window: how many extensions are resolved (wParam) of how many (lParam).
    static constexpr UINT kProgressMessage = WM_APP + 1;
    // Posted once the worker is done, written, cancelled or failed.
    static constexpr UINT kDoneMessage = WM_APP + 2;

    ExportJob() = default;
    ExportJob(const ExportJob&) = delete;
    ExportJob& operator=(const ExportJob&) = delete;
    // A job still running is cancelled and waited for.
    ~ExportJob();

    // Starts the worker; false when one is still running or cannot start.
    bool Start(HWND window, const resolve::RegistryRoots& roots, const std::wstring& path, Format format);
    // Asks the worker to stop at the next extension, leaving no file.
    void Cancel() { cancel_ = true; }
    bool IsRunning() const { return worker_.joinable(); }
    const std::wstring& path() const { return path_; }
    // On the window's thread, after kDoneMessage: waits for the worker to end
    // and gives what it did.
    Outcome Finish();

private:
    void Run(HWND window, resolve::RegistryRoots roots, Format format);

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::wstring path_;
    Outcome outcome_;  // written by the worker, read after it ended
};

}  // namespace ui
