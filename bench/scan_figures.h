#pragma once
// The scan in the real window at each count of extensions, next to the bare
// loop of the same root, and the sorting of the largest list.
#include <vector>

class BenchClassRoot;

namespace bench {

// Empties the root and grows it to each count in turn (rebuilding when a
// count is smaller than the last); scans it in a fresh window each time and
// prints the figures, then the targets over every count.
void MeasureScans(BenchClassRoot& root, const std::vector<int>& sizes);

}  // namespace bench
