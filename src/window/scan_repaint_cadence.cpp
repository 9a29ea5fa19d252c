#include "window/scan_repaint_cadence.h"

#include <utility>

#include "win32/controls.h"

namespace ui {

ScanRepaintCadence::ScanRepaintCadence(std::vector<HWND> controls)
    : controls_(std::move(controls)), lastRepaint_(GetTickCount64()) {
    Pause();
}

ScanRepaintCadence::~ScanRepaintCadence() {
    Resume();
    for (HWND control : controls_)
        if (IsWindow(control)) UpdateWindow(control);
}

bool ScanRepaintCadence::StartYield() {
    if (GetTickCount64() - lastRepaint_ < kRepaintIntervalMs) return false;
    Resume();
    return true;
}

void ScanRepaintCadence::FinishYield() {
    Pause();
    lastRepaint_ = GetTickCount64();
}

// A list view told not to redraw (WM_SETREDRAW) stops painting its rows, but
// scrolling still moves pixels and draws its scroll bars at once; it also
// stops fitting its scroll range, so scrolling the last row into view falls
// short. A status bar or a progress bar has no such switch at all. Without
// their visible bit the controls draw nothing, yet keep their rows,
// selection, scroll position, text and value exactly as they would on screen.
void ScanRepaintCadence::Pause() {
    if (paused_) return;
    paused_ = true;
    for (HWND control : controls_)
        if (IsWindow(control)) win32::StopDrawing(control);
}

void ScanRepaintCadence::Resume() {
    if (!paused_) return;
    paused_ = false;
    for (HWND control : controls_)
        if (IsWindow(control)) win32::DrawAgain(control);
}

}  // namespace ui
