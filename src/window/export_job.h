#pragma once
// 导出… on a worker thread. Resolving every extension of a machine takes
// seconds to minutes; done in the menu handler it left the window
// unanswered all that time. The worker only reads the registry and writes
// the file, and tells the window how far it got by posted messages; only
// the window's own thread touches controls. 与快照比较… collects the same
// document the same way, to compare it rather than write it.
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "export/export_records.h"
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
        // What was collected, for a job that writes no file; none when cancelled or failed.
        std::optional<exports::ExportDocument> document;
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
    // The same collection, written nowhere: Finish gives the document.
    bool StartCollecting(HWND window, const resolve::RegistryRoots& roots);
    // Whether the running or last job writes a file.
    bool Writes() const { return format_.has_value(); }
    // Asks the worker to stop at the next extension, leaving no file.
    void Cancel() { cancel_ = true; }
    bool IsRunning() const { return worker_.joinable(); }
    const std::wstring& path() const { return path_; }
    // On the window's thread, after kDoneMessage: waits for the worker to end
    // and gives what it did.
    Outcome Finish();

private:
    bool Begin(HWND window, const resolve::RegistryRoots& roots, const std::wstring& path,
               std::optional<Format> format);
    void Run(HWND window, resolve::RegistryRoots roots);

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::wstring path_;
    std::optional<Format> format_;  // none: collected for the window, not written
    Outcome outcome_;               // written by the worker, read after it ended
};

}  // namespace ui
