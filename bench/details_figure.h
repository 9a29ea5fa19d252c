#pragma once
// The details pane: a click on a row with 10 and with 1,000 verbs, timed to
// the pane shown, next to a bare read of the same keys.
class BenchClassRoot;

namespace bench {

// Empties the root, fills it with the rows it needs, measures in a window of
// its own and prints one line per verb count.
void MeasureDetails(BenchClassRoot& root);

}  // namespace bench
