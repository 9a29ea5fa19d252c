#pragma once
// Where the main window's controls go when the window is not at its
// designed size: the lists take the room, the boxes beside them widen, the
// status area stays at the bottom. At the designed size every control is
// exactly where the design puts it.
#include <windows.h>

namespace ui {

// Moves every control of the main window to its place for this client area.
void ArrangeControls(HWND window, SIZE client, int dpi);

}  // namespace ui
