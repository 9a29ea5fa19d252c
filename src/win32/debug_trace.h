#pragma once
// A failure the program recovers from without telling the user still leaves
// a line for a debugger (DebugView, or WINEDEBUG=+debugstr under Wine).
#include <exception>

namespace win32 {

// "Brisvane: <where>: <what the exception says>" through OutputDebugStringW.
void TraceSwallowed(const wchar_t* where, const std::exception& failure) noexcept;
// The same for a throw of something that is no std::exception.
void TraceSwallowed(const wchar_t* where) noexcept;

}  // namespace win32
