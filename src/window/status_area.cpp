#include "window/status_area.h"

#include <commctrl.h>

#include "res/resource_ids.h"

namespace ui {

bool StatusArea::Create(const ChildFactory& factory) {
    bar_ = win32::StatusBar(factory.Create(STATUSCLASSNAMEW, L"",
                                           WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0,
                                           control_id::kStatusBar, factory.Pixels(layout::kStatusBar)));
    const int edges[] = {factory.Pixels(layout::kStatusPanel1Width), -1};
    bar_.SetPanelEdges(edges, 2);

    progress_ = win32::ProgressBar(factory.Create(PROGRESS_CLASSW, L"", WS_VISIBLE, 0, control_id::kProgressBar,
                                                  factory.Pixels(layout::kProgressBar)));
    progress_.SetRange(0, 100);
    progress_.SetValue(0);
    // The progress bar lies in front of the left end of the status bar.
    SetWindowPos(bar_.hwnd(), progress_.hwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return bar_.hwnd() && progress_.hwnd();
}

void StatusArea::SetProgress(int percent) {
    if (progress_.Value() != percent) progress_.SetValue(percent);
}

}  // namespace ui
