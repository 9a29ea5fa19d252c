#pragma once
// What opens each listed type, resolved on a worker thread once a scan has
// ended: the scan's own work stays as it was, and the window stays
// answering while the engine reads every type's chain. The worker only
// reads the registry and the program files; it hands its results over in a
// queue that the window takes on a timer, a few times a second, so that
// the list repaints that often rather than after every row; only the
// window's thread touches controls.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "resolve/resolution.h"
#include "win32/unique_handle.h"
#include "window/file_list_rows.h"

namespace ui {

// What the list's added columns and the details pane's line show of a resolution.
FileListRows::Opener OpenerOf(const resolve::Resolution& resolution);

class OpenerFill {
public:
    // One row to resolve: its number in the list and its extension with the full stop.
    struct Request {
        int id = -1;
        std::wstring extension;
    };
    // What the worker found for one row.
    struct Result {
        int id = -1;
        FileListRows::Opener opener;
        std::wstring programKey;  // the program's image key; empty without a program icon
        win32::UniqueIcon icon;   // the program's small icon, handed over the first time its key comes
    };

    // The window's timer that takes the results, and its period.
    static constexpr UINT_PTR kTakeTimer = 0x0F11;
    static constexpr UINT kTakeMilliseconds = 100;
    // Posted once the worker has resolved every row, or was stopped; its
    // wParam is the fill's generation, so that an earlier fill's end is not
    // taken for the end of the one running.
    static constexpr UINT kDoneMessage = WM_APP + 4;

    OpenerFill() = default;
    OpenerFill(const OpenerFill&) = delete;
    OpenerFill& operator=(const OpenerFill&) = delete;
    ~OpenerFill() { Stop(); }

    // Stops any earlier fill, then resolves the rows in the order given.
    bool Start(HWND window, const resolve::RegistryRoots& roots, std::vector<Request> requests, SIZE iconSize);
    // Asks the worker to stop at the next row, waits for it, and forgets
    // what it found and did not hand over.
    void Stop();
    bool IsRunning() const { return running_; }
    WPARAM Generation() const { return generation_; }
    // The results waiting, in the order found; the queue is empty after.
    std::vector<Result> TakeResults();
    // On the window's thread, after kDoneMessage: waits for the worker to end.
    void Finish();

private:
    void Run(HWND window, resolve::RegistryRoots roots, std::vector<Request> requests, SIZE iconSize,
             WPARAM generation);

    // The worker is a plain Win32 thread: its handle is the only kernel
    // object it leaves, and it is closed once the worker has been waited for.
    static DWORD WINAPI RunThread(void* self);
    void WaitForWorker();

    struct Job {
        HWND window = nullptr;
        resolve::RegistryRoots roots;
        std::vector<Request> requests;
        SIZE iconSize{};
        WPARAM generation = 0;
    };
    Job job_;  // handed to the worker at its start, its own from then on
    win32::UniqueKernelHandle worker_;
    std::atomic<bool> stop_{false};
    bool running_ = false;
    WPARAM generation_ = 0;  // on the window's thread: started and not yet finished or stopped
    std::mutex mutex_;
    std::vector<Result> waiting_;  // guarded by mutex_
};

}  // namespace ui
