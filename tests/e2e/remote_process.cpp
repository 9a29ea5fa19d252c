#include "e2e/remote_process.h"

#include <cstdlib>
#include <vector>

namespace outside {

RemoteBuffer::RemoteBuffer(HANDLE process, std::size_t bytes)
    : process_(process), address_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}

RemoteBuffer::~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

bool RemoteBuffer::Write(std::size_t offset, const void* data, std::size_t bytes) const {
    SIZE_T written = 0;
    return address_ && WriteProcessMemory(process_, at<char>(offset), data, bytes, &written) && written == bytes;
}

bool RemoteBuffer::Read(std::size_t offset, void* data, std::size_t bytes) const {
    SIZE_T read = 0;
    return address_ && ReadProcessMemory(process_, at<char>(offset), data, bytes, &read) && read == bytes;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const std::wstring& caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    if (search->caption != caption) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND VisibleTopLevelWindow(DWORD processId, const std::wstring& caption) {
    WindowSearch search{processId, caption, nullptr};
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ProgramPath() {
    const char* path = std::getenv("BRISVANE_EXE");
    if (!path || !*path) return L"";
    std::wstring wide;
    // A Unix path from the build reaches the program through Wine's Z: drive.
    if (path[0] == '/') wide = L"Z:";
    for (const char* c = path; *c; ++c)
        wide += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

ProgramUnderTest::ProgramUnderTest(const std::wstring& exePath) {
    std::wstring commandLine = L"\"" + exePath + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return;
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    processId_ = info.dwProcessId;
    WaitForInputIdle(process_, 10000);
    WaitUntil(
        [&] {
            window_ = VisibleTopLevelWindow(processId_, L"Brisvane");
            return window_ != nullptr || !running();
        },
        std::chrono::seconds(20));
}

ProgramUnderTest::~ProgramUnderTest() {
    if (!process_) return;
    if (running()) {
        Close();
        if (running()) TerminateProcess(process_, 1);
    }
    CloseHandle(process_);
}

bool ProgramUnderTest::Close(DWORD* exitCode) {
    if (!process_) return false;
    if (window_ && IsWindow(window_)) PostMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (WaitForSingleObject(process_, 15000) != WAIT_OBJECT_0) return false;
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    if (exitCode) *exitCode = code;
    return code == 0;
}

}  // namespace outside
