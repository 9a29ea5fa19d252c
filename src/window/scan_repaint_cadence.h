#pragma once
// When a running scan shows what it found. The scan keeps what each
// extension changes and the window applies it all just before it paints: the
// count text, the bar, the new rows, the newest row selected and in view,
// the columns fitted. Each paint then shows exactly what the per-extension
// changes would have left by then, and between paints no control is touched,
// so nothing on screen goes blank or shows a half-made state.
#include <windows.h>

namespace ui {

class ScanRepaintCadence {
public:
    // The least scan time between the end of one paint and the start of the
    // next: at most 25 paints a second, which the eye takes as continuous.
    static constexpr ULONGLONG kShortestIntervalMs = 40;
    // The most: at least 4 paints a second, so that the count and the bar
    // visibly move however slowly the display paints.
    static constexpr ULONGLONG kLongestIntervalMs = 250;
    // Painting takes well under a tenth of the scan's time: the scan runs
    // this many times as long as the last paint took before it paints again.
    // A list painted in 17 ms, as under Wine on a virtual display, then
    // paints about four times a second.
    static constexpr ULONGLONG kScanTimePerPaintTime = 14;

    ScanRepaintCadence() : lastPaintEnd_(GetTickCount64()) {}

    // Whether the coming yield is one that paints. The first yield of a scan
    // always does, so that the emptied list shows at once.
    bool PaintDue() const;
    void PaintStarted() { paintStart_ = GetTickCount64(); }
    void PaintFinished();
    ULONGLONG IntervalMs() const { return interval_; }

private:
    ULONGLONG lastPaintEnd_;
    ULONGLONG paintStart_ = 0;
    ULONGLONG interval_ = kShortestIntervalMs;
    bool painted_ = false;
};

}  // namespace ui
