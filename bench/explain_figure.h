#pragma once
// The explain figure: the resolution engine explaining one extension with
// ten verbs, next to a bare read of exactly the keys and values it reads.

namespace bench {

// Builds its own two fixture hives, measures, prints one line, removes them.
void MeasureExplain();

}  // namespace bench
