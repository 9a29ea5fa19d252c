#include "support/file_watch.h"

#include <algorithm>

namespace {

constexpr DWORD kWatched = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_LAST_WRITE;
constexpr ULONG_PTR kStopKey = ~static_cast<ULONG_PTR>(0);

const wchar_t* ActionName(DWORD action) {
    switch (action) {
        case FILE_ACTION_ADDED:
            return L"added";
        case FILE_ACTION_REMOVED:
            return L"removed";
        case FILE_ACTION_MODIFIED:
            return L"modified";
        case FILE_ACTION_RENAMED_OLD_NAME:
            return L"renamed-from";
        case FILE_ACTION_RENAMED_NEW_NAME:
            return L"renamed-to";
        default:
            return L"changed";
    }
}

std::wstring Join(const std::wstring& relative, const std::wstring& name) {
    return relative.empty() ? name : relative + L"\\" + name;
}

// Calls visit(relative path, find data) for every entry below the directory.
template <typename Visit>
void Walk(const std::wstring& directory, const std::wstring& relative, const Visit& visit) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((Join(directory, relative) + L"\\*").c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> folders;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        visit(Join(relative, name), found);
        // Links are listed but not followed; Wine's dosdevices lead everywhere.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            folders.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& folder : folders) Walk(directory, Join(relative, folder), visit);
}

}  // namespace

TreeWatch::TreeWatch(const std::wstring& directory) {
    port_ = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
    std::vector<std::wstring> relatives = {L""};
    Walk(directory, L"", [&](const std::wstring& relative, const WIN32_FIND_DATAW& found) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            relatives.push_back(relative);
    });
    // Every request is made before the constructor returns, so that no change
    // made after it can be missed.
    for (const std::wstring& relative : relatives) {
        auto folder = std::make_unique<Folder>();
        folder->relative = relative;
        folder->handle = CreateFileW(Join(directory, relative).c_str(), FILE_LIST_DIRECTORY,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (folder->handle == INVALID_HANDLE_VALUE) {
            changes_.push_back(L"unwatchable " + relative);
            continue;
        }
        CreateIoCompletionPort(folder->handle, port_, reinterpret_cast<ULONG_PTR>(folder.get()), 1);
        if (!Request(*folder)) changes_.push_back(L"unwatchable " + relative);
        folders_.push_back(std::move(folder));
    }
    thread_ = std::thread([this] { Run(); });
}

TreeWatch::~TreeWatch() {
    Stop();
    for (const auto& folder : folders_) {
        CancelIoEx(folder->handle, &folder->overlapped);
        CloseHandle(folder->handle);
    }
    // Let the cancelled requests complete before their buffers go away.
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    while (GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, 100) || overlapped != nullptr) {}
    CloseHandle(port_);
}

bool TreeWatch::Request(Folder& folder) {
    folder.overlapped = OVERLAPPED{};
    return ReadDirectoryChangesW(folder.handle, folder.buffer.data(),
                                 static_cast<DWORD>(folder.buffer.size() * sizeof(DWORD)), FALSE, kWatched, nullptr,
                                 &folder.overlapped, nullptr) != FALSE;
}

void TreeWatch::Run() {
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const BOOL ok = GetQueuedCompletionStatus(port_, &bytes, &key, &overlapped, INFINITE);
        if (key == kStopKey) return;
        if (!overlapped) continue;
        auto& folder = *reinterpret_cast<Folder*>(key);
        {
            std::lock_guard lock(mutex_);
            if (!ok) {
                changes_.push_back(L"watch-failed " + folder.relative);
                continue;
            }
            if (bytes == 0) {
                changes_.push_back(L"overflow " + folder.relative);
            } else {
                const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder.buffer.data());
                for (;;) {
                    changes_.push_back(std::wstring(ActionName(record->Action)) + L" " +
                                       Join(folder.relative,
                                            std::wstring(record->FileName, record->FileNameLength / sizeof(wchar_t))));
                    if (record->NextEntryOffset == 0) break;
                    record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(reinterpret_cast<const char*>(record) +
                                                                              record->NextEntryOffset);
                }
            }
        }
        if (!Request(folder)) {
            std::lock_guard lock(mutex_);
            changes_.push_back(L"watch-failed " + folder.relative);
        }
    }
}

std::vector<std::wstring> TreeWatch::Stop() {
    if (!stopped_ && thread_.joinable()) {
        // Changes are delivered asynchronously; give the last ones a moment.
        Sleep(200);
        PostQueuedCompletionStatus(port_, 0, kStopKey, nullptr);
        thread_.join();
    }
    stopped_ = true;
    std::lock_guard lock(mutex_);
    return changes_;
}

std::vector<std::wstring> ListTree(const std::wstring& directory) {
    std::vector<std::wstring> listing;
    Walk(directory, L"", [&](const std::wstring& relative, const WIN32_FIND_DATAW& found) {
        const ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        const ULONGLONG written =
            (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
        listing.push_back(relative + L" " + std::to_wstring(size) + L" " + std::to_wstring(written));
    });
    std::sort(listing.begin(), listing.end());
    return listing;
}
