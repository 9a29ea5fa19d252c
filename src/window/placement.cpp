#include "window/placement.h"

namespace ui {
namespace {

// Moves [low, high) by the least amount that puts it inside [first, last).
void FitSpan(LONG& low, LONG& high, LONG first, LONG last) {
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

}  // namespace ui
