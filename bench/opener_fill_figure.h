#pragma once
// The scan with and without the columns of what opens each type, side by
// side, and how long the window went unanswered while they were filled.
namespace bench {

// Builds a class root of its own whose classes run a few programs of the
// prefix, remaps HKEY_CLASSES_ROOT to it for the rest of the process, and
// prints the figures.
void MeasureOpenerFill(int extensions);

}  // namespace bench
