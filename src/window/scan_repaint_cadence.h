#pragma once
// Paints a running scan at a display's pace instead of after every extension.
// The controls take every change at once, so their states are always
// current; only their pixels catch up, a few dozen times a second and once
// at the end.
#include <windows.h>

#include <vector>

namespace ui {

class ScanRepaintCadence {
public:
    // How much scan time passes between the end of one repaint and the next.
    // Under Wine, the rows, the status text and the bar painted after every
    // extension cost about 20 ms each time, thirty times the shell queries
    // behind them; painting every 40 ms still shows the count, the bar and
    // the list moving 25 times a second, which the eye takes as continuous.
    static constexpr ULONGLONG kRepaintIntervalMs = 40;

    // Stops the controls that the scan changes after every extension from
    // painting until the next repaint is due.
    explicit ScanRepaintCadence(std::vector<HWND> controls);
    ScanRepaintCadence(const ScanRepaintCadence&) = delete;
    ScanRepaintCadence& operator=(const ScanRepaintCadence&) = delete;
    // Whatever ended the scan, the controls paint again, and all that is
    // still waiting is painted now. Controls destroyed meanwhile are left alone.
    ~ScanRepaintCadence();

    // Whether the coming yield is one that paints. When it is, the controls
    // can paint again until FinishYield.
    bool StartYield();
    void FinishYield();

private:
    void Pause();
    void Resume();

    std::vector<HWND> controls_;
    ULONGLONG lastRepaint_;
    bool paused_ = false;
};

}  // namespace ui
