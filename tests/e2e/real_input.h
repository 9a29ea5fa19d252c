#pragma once
// Real input through the system's input queue (SendInput), as a user's
// mouse and keyboard give it: the program sees hardware messages, routed by
// the window under the pointer, not messages posted to it.
#include <windows.h>

namespace outside {

enum class MouseButton { Left, Right };

// Moves the pointer to a point of the screen and clicks there.
bool ClickAt(POINT screenPoint, MouseButton button = MouseButton::Left);
// Moves the pointer there and clicks the left button twice, as fast as a
// user's double-click.
bool DoubleClickAt(POINT screenPoint);
POINT CenterOf(const RECT& rect);
// Presses the left button at one point, moves to another in steps and lets go there.
bool DragWithLeftButton(POINT from, POINT to);
// Presses and releases one key.
void PressKey(WORD virtualKey);

}  // namespace outside
