#include "window/placement.h"

namespace ui {
namespace {

// Shortens [low, high) to the length of [first, last) where it is longer,
// then moves it by the least amount that puts it inside.
void FitSpan(LONG& low, LONG& high, LONG first, LONG last) {
    if (high - low > last - first) high = low + (last - first);
    LONG shift = 0;
    if (high > last) shift = last - high;
    if (low + shift < first) shift = first - low;
    low += shift;
    high += shift;
}

}  // namespace

RECT FitInside(const RECT& place, const RECT& workArea) {
    RECT fitted = place;
    FitSpan(fitted.left, fitted.right, workArea.left, workArea.right);
    FitSpan(fitted.top, fitted.bottom, workArea.top, workArea.bottom);
    return fitted;
}

RECT WorkAreaFor(const RECT& place) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) {
        RECT workArea{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
        return workArea;
    }
    return monitor.rcWork;
}

RECT PlaceBelowOwner(HWND owner, int offset, int width, int height) {
    RECT ownerPlace{};
    if (!owner || !GetWindowRect(owner, &ownerPlace)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &ownerPlace, 0);
    const RECT place{ownerPlace.left + offset, ownerPlace.top + offset, ownerPlace.left + offset + width,
                     ownerPlace.top + offset + height};
    return FitInside(place, WorkAreaFor(place));
}

void BringWindowForward(HWND window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

}  // namespace ui
