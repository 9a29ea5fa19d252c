#pragma once
// The status area along the window's bottom edge: the status bar, whose
// second panel says what the scan is doing, and the progress bar in front
// of its first panel.
#include <windows.h>

#include <string>

#include "win32/controls.h"
#include "window/child_factory.h"

namespace ui {

class StatusArea {
public:
    bool Create(const ChildFactory& factory);

    void SetText(const std::wstring& text) { bar_.SetPanelText(2, text); }
    // The bar at a percentage. The scan sets it after every extension, and
    // most of the time it already shows that value: setting it again changes
    // nothing on screen but still costs calls into the window system
    // (measured about 0.1 ms each under Wine), so only a change touches it.
    void SetProgress(int percent);
    // The bar back at 0, whatever it shows.
    void ResetProgress() { progress_.SetValue(0); }

    HWND bar() const { return bar_.hwnd(); }
    HWND progress() const { return progress_.hwnd(); }

private:
    win32::StatusBar bar_;
    win32::ProgressBar progress_;
};

}  // namespace ui
