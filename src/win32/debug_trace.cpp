#include "win32/debug_trace.h"

#include <windows.h>

#include <string>

namespace win32 {
namespace {

void Trace(const wchar_t* where, const char* what) noexcept {
    try {
        std::wstring line = L"Brisvane: ";
        line += where;
        line += L": ";
        // what() is the runtime's own ASCII message; a byte outside ASCII
        // shows as '?' rather than being guessed at.
        for (const char* byte = what; *byte; ++byte)
            line += static_cast<unsigned char>(*byte) < 0x80 ? static_cast<wchar_t>(*byte) : L'?';
        line += L"\n";
        OutputDebugStringW(line.c_str());
    } catch (...) {
        // Out of memory for the line itself: the fixed text still goes out.
        OutputDebugStringW(L"Brisvane: a failure was recovered from\n");
    }
}

}  // namespace

void TraceSwallowed(const wchar_t* where, const std::exception& failure) noexcept { Trace(where, failure.what()); }

void TraceSwallowed(const wchar_t* where) noexcept { Trace(where, "an exception of an unknown type"); }

}  // namespace win32
