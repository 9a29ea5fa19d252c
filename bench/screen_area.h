#pragma once
// What the screen shows in an area, read back from the screen's DC. Under
// Wine this reads the X display itself, as a screenshot of the root window
// does (checked: the two agree pixel for pixel), whichever process drew it.
#include <windows.h>

namespace bench {

// True if every pixel of the area, in screen coordinates, has one colour:
// nothing but background is drawn there. False for an empty area or when
// the screen cannot be read.
bool ScreenAreaIsOneColour(const RECT& area);

}  // namespace bench
