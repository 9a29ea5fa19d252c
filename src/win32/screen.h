#pragma once
// What the screen and the user's settings say every window of the program
// is drawn with: the dots per inch, and the font of message boxes.
#include <windows.h>

#include "win32/unique_handle.h"

namespace win32 {

// The screen's dots per inch, vertically, as the program's layout uses them.
int ScreenDpi();
// The font the user's settings give message text; none when they can't be read.
UniqueFont CreateUserInterfaceFont();

}  // namespace win32
