#pragma once
// The program under test, started as its own process, and memory inside it:
// the standard controls answer most reading messages only through buffers
// in their own address space.
#include <windows.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace outside {

class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, std::size_t bytes);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    void* address() const { return address_; }
    template <typename T>
    T* at(std::size_t offset) const {
        return reinterpret_cast<T*>(static_cast<char*>(address_) + offset);
    }
    bool Write(std::size_t offset, const void* data, std::size_t bytes) const;
    bool Read(std::size_t offset, void* data, std::size_t bytes) const;

private:
    HANDLE process_;
    void* address_;
};

// brisvane.exe, started by the driver and closed by it at the end.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const std::wstring& exePath);
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    HANDLE process() const { return process_; }
    DWORD processId() const { return processId_; }
    // The top-level window with the caption "Brisvane" of this process, or null.
    HWND window() const { return window_; }
    bool running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
    // Closes the window as the user's close button does; true if the process ended cleanly.
    bool Close(DWORD* exitCode = nullptr);

private:
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
};

// A visible top-level window of the process with exactly this caption, or null.
HWND VisibleTopLevelWindow(DWORD processId, const std::wstring& caption);

// The path of brisvane.exe from BRISVANE_EXE, as a Windows path.
std::wstring ProgramPath();

// Polls until the condition holds or the time is up; returns the last answer.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit, DWORD pollMilliseconds = 20) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(pollMilliseconds);
    }
}

}  // namespace outside
