#include "e2e/real_input.h"

namespace outside {

namespace {

INPUT MouseInput(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    return input;
}

// Absolute mouse coordinates run from 0 to 65535 across the primary screen;
// rounding up makes the system's truncating conversion land on the pixel.
LONG Normalized(LONG pixel, int extent) { return static_cast<LONG>((pixel * 65536LL + extent - 1) / extent); }

// Moves the pointer, then presses and releases the button as often as asked,
// well within the double-click time.
bool PressAt(POINT screenPoint, MouseButton button, int presses) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Normalized(screenPoint.x, width),
                            Normalized(screenPoint.y, height));
    SendInput(1, &move, sizeof move);
    Sleep(30);
    POINT reached{};
    GetCursorPos(&reached);
    const bool right = button == MouseButton::Right;
    INPUT press[2] = {MouseInput(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                      MouseInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
    for (int i = 0; i < presses; ++i) {
        SendInput(1, &press[0], sizeof(INPUT));
        Sleep(30);
        SendInput(1, &press[1], sizeof(INPUT));
        Sleep(30);
    }
    return reached.x == screenPoint.x && reached.y == screenPoint.y;
}

}  // namespace

POINT CenterOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

bool ClickAt(POINT screenPoint, MouseButton button) { return PressAt(screenPoint, button, 1); }

bool DoubleClickAt(POINT screenPoint) { return PressAt(screenPoint, MouseButton::Left, 2); }

bool DragWithLeftButton(POINT from, POINT to) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const auto moveTo = [&](POINT point) {
        INPUT move = MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, Normalized(point.x, width),
                                Normalized(point.y, height));
        SendInput(1, &move, sizeof move);
        Sleep(30);
    };
    moveTo(from);
    POINT reached{};
    GetCursorPos(&reached);
    INPUT down = MouseInput(MOUSEEVENTF_LEFTDOWN), up = MouseInput(MOUSEEVENTF_LEFTUP);
    SendInput(1, &down, sizeof down);
    Sleep(60);
    // In steps, as a hand moves, so that the window follows the whole way.
    constexpr int kSteps = 8;
    for (int step = 1; step <= kSteps; ++step)
        moveTo({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
    Sleep(60);
    SendInput(1, &up, sizeof up);
    Sleep(60);
    return reached.x == from.x && reached.y == from.y;
}

void PressKey(WORD virtualKey) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = virtualKey;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &keys[0], sizeof(INPUT));
    Sleep(30);
    SendInput(1, &keys[1], sizeof(INPUT));
    Sleep(30);
}

}  // namespace outside
