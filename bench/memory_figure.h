#pragma once
// Peak memory per extension above the empty window. A process's peak working
// set only grows, so every (count, DPI) figure comes from a process of its
// own: this program started again with --memory-child.
#include <windows.h>

#include <vector>

class BenchClassRoot;

namespace bench {

// Fills the root with each count of extensions in turn and, for each DPI,
// measures a child process scanning it; prints one line per figure and a
// summary against the target.
void MeasureMemory(BenchClassRoot& root, std::vector<int> sizes, const std::vector<int>& dpis);

// The child's side: remaps HKEY_CLASSES_ROOT to the root of the process
// `rootOwner`, opens the window, reads its working set, scans, reads its peak,
// and prints the figures as one JSON object. Returns the exit code.
int RunMemoryChild(int extensions, DWORD rootOwner);

}  // namespace bench
