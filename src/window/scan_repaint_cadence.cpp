#include "window/scan_repaint_cadence.h"

#include <algorithm>

namespace ui {

bool ScanRepaintCadence::PaintDue() const { return !painted_ || GetTickCount64() - lastPaintEnd_ >= interval_; }

void ScanRepaintCadence::PaintFinished() {
    painted_ = true;
    lastPaintEnd_ = GetTickCount64();
    const ULONGLONG took = lastPaintEnd_ - paintStart_;
    interval_ = std::clamp(took * kScanTimePerPaintTime, kShortestIntervalMs, kLongestIntervalMs);
}

}  // namespace ui
