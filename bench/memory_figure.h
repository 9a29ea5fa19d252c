#pragma once
// Peak memory per extension above the empty window. A process's peak working
// set only grows, so every (count, DPI) figure comes from a process of its
// own: this program started again with --memory-child.
#include <windows.h>

#include <vector>

class BenchClassRoot;

namespace bench {

// A figure that was measured: the peak above the empty window, per extension.
struct MemoryPerExtension {
    int extensions = 0;
    int dpi = 0;
    double kib = 0.0;
};

// Fills the root with each count of extensions in turn and, for each DPI,
// measures a child process scanning it; prints one line per figure and a
// summary against the target. Returns the figures that were measured at the
// DPI asked for.
std::vector<MemoryPerExtension> MeasureMemory(BenchClassRoot& root, std::vector<int> sizes,
                                              const std::vector<int>& dpis, double targetKiB = 4.0);

// The child's side: remaps HKEY_CLASSES_ROOT to the root of the process
// `rootOwner`, opens the window, reads its working set, scans, reads its peak,
// and prints the figures as one JSON object. Returns the exit code.
int RunMemoryChild(int extensions, DWORD rootOwner);

}  // namespace bench
