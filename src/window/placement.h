#pragma once
// Where the main window opens: the design's place wherever it fits, moved
// just enough to fit the work area of the monitor it opens on otherwise.
#include <windows.h>

namespace ui {

// The window's rectangle moved, never resized, so that it lies inside the
// work area. Where it is wider or taller than the work area, its left or
// top edge goes to the work area's, so that the caption and the menu stay
// reachable.
RECT FitInside(const RECT& place, const RECT& workArea);

// The work area of the monitor that the rectangle falls on most, or the
// nearest one.
RECT WorkAreaFor(const RECT& place);

}  // namespace ui
