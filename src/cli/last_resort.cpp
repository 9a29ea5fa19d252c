#include "cli/last_resort.h"

#include <windows.h>

#include <exception>
#include <iterator>
#include <new>

#include "cli/cli.h"

namespace cli {
namespace {

bool EndedByOutOfMemory() noexcept {
    if (!std::current_exception()) return false;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The text as RunCli's own last word says it, through the standard error
// as HandleOutput writes: UTF-16 to a console, UTF-8 to a file or a pipe.
// Only the stack is used.
void WriteLastWord(const wchar_t* text, int length) noexcept {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD written = 0, mode = 0;
    if (GetConsoleMode(err, &mode)) {
        WriteConsoleW(err, text, static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    char bytes[256];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, bytes, sizeof bytes, nullptr, nullptr);
    if (size > 0) WriteFile(err, bytes, static_cast<DWORD>(size), &written, nullptr);
}

[[noreturn]] void EndRun() noexcept {
    static constexpr wchar_t kOutOfMemory[] = L"brisvane-cli：内存不足，命令没有完成\n";
    static constexpr wchar_t kInternal[] = L"brisvane-cli：内部错误（程序意外中止）\n";
    if (EndedByOutOfMemory())
        WriteLastWord(kOutOfMemory, static_cast<int>(std::size(kOutOfMemory) - 1));
    else
        WriteLastWord(kInternal, static_cast<int>(std::size(kInternal) - 1));
    // Nothing of the run is worth finishing: no destructor, no flush.
    ExitProcess(kExitInternal);
}

}  // namespace

void EndTerminatedRunsWithInternalError() { std::set_terminate(EndRun); }

}  // namespace cli
