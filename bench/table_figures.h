#pragma once
// Every figure of the speed and memory table, each measured side by side
// with its bare loop in this one run and printed with its target as a time
// ratio. Each operation and each bare loop is also marked with
// OutputDebugString, and each figure declared the same way, so that a run
// under WINEDEBUG=+server,+debugstr gives scripts/figure_requests.awk what
// it needs to print the request ratio of every figure: the requests the
// operation makes on its own thread against its bare loop's.
#include <vector>

class BenchClassRoot;

namespace bench {

struct TableOptions {
    std::vector<int> commandLineSizes{10000, 30000};
    int scanSize = 10000;                      // the scan with the columns of what opens each type
    int smallSize = 1000, largeSize = 100000;  // cost per extension, and memory at the large one
    std::vector<int> memoryDpis{96, 192};
    bool memory = true;  // off where only the requests are counted: memory needs no count
    int rounds = 21;     // for the figures quick enough to repeat
};

// Measures every figure and prints one line each, then the table of time
// ratios as "figure-time" lines for scripts/bench to join with the request
// ratios. Remaps HKEY_CLASSES_ROOT to fixtures of its own on the way.
void MeasureTable(BenchClassRoot& root, const TableOptions& options);

}  // namespace bench
