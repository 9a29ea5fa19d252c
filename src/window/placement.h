#pragma once
// Where a window opens: the place it asks for wherever that fits, otherwise
// moved just enough, and made smaller where it must be, to fit the work
// area of the monitor it opens on.
#include <windows.h>

namespace ui {

// The window's rectangle moved so that it lies inside the work area. Where
// it is wider or taller than the work area, it is made as wide or as tall
// as the work area, so that the caption, the menu and the close button all
// stay on screen.
RECT FitInside(const RECT& place, const RECT& workArea);

// The work area of the monitor that the rectangle falls on most, or the
// nearest one.
RECT WorkAreaFor(const RECT& place);

// A window of that size a little below and to the right of the owner (of
// the work area's corner without one), fitted inside the work area.
RECT PlaceBelowOwner(HWND owner, int offset, int width, int height);

// Restores the window if minimised and activates it: what opening a window
// that is already open does.
void BringWindowForward(HWND window);

}  // namespace ui
