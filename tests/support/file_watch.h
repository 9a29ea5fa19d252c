#pragma once
// Watches every folder of a directory tree for files and folders being
// created, written, renamed or removed while it lives, and lists trees, so
// that a test can show that the code under test touched no file. Each folder
// gets a watch of its own: Wine reports changes to a folder's own entries
// only, not those deeper down.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TreeWatch {
public:
    explicit TreeWatch(const std::wstring& directory);
    ~TreeWatch();
    TreeWatch(const TreeWatch&) = delete;
    TreeWatch& operator=(const TreeWatch&) = delete;

    std::size_t FolderCount() const { return folders_.size(); }
    // Stops watching and returns every change seen, as "action path" lines
    // with paths relative to the tree's root.
    std::vector<std::wstring> Stop();

private:
    struct Folder {
        std::wstring relative;
        HANDLE handle = INVALID_HANDLE_VALUE;
        OVERLAPPED overlapped{};
        std::vector<DWORD> buffer = std::vector<DWORD>(4096);
    };
    bool Request(Folder& folder);
    void Run();

    HANDLE port_ = nullptr;
    std::vector<std::unique_ptr<Folder>> folders_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::wstring> changes_;
    bool stopped_ = false;
};

// Every file and folder below a directory, with size and last-write time.
std::vector<std::wstring> ListTree(const std::wstring& directory);
