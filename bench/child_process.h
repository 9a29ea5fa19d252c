#pragma once
// This benchmark program run again as a process of its own, for figures that
// need a fresh process: a peak working set only grows, and a bare loop in
// its own process starts as cold as the program it is compared with.
#include <windows.h>

#include <optional>
#include <string>

namespace bench {

struct ChildRun {
    std::string output;  // what the child wrote to its standard output
    DWORD exitCode = 1;
};

// Starts this program again with the arguments, waits for it to end and
// returns its output; nothing if it could not be started. The child's
// standard error is this process's own.
std::optional<ChildRun> RunThisProgramAgain(const std::wstring& arguments);

}  // namespace bench
