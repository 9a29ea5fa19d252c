#pragma once
// Stops a list from repainting for one scope, so that a refill or a
// reordering is never seen half-way, and has it repaint once at the end.
// The list view's own switch stops only its rows; its scroll bars would
// still be drawn at once, each time the change moves them, so it also draws
// nothing at all until then.
// At the end the rows are painted again, and the frame with its scroll bars
// and the header only when the change left them looking otherwise or they
// were waiting to be painted anyway. Themed, those two cost several times
// what the rows do, and most changes leave them as they were.
#include <windows.h>

#include <vector>

#include "win32/unique_handle.h"
#include "win32/controls.h"

namespace win32 {

class RedrawPause {
public:
    explicit RedrawPause(const win32::ListView& list);
    RedrawPause(const RedrawPause&) = delete;
    RedrawPause& operator=(const RedrawPause&) = delete;
    ~RedrawPause();

private:
    // The parts of a list around its rows.
    struct Chrome {
        win32::ScrollBarLook horizontal, vertical;
        std::vector<int> columnWidths;
        bool operator==(const Chrome&) const = default;
    };
    static Chrome ChromeOf(const win32::ListView& list);
    // The client area below the header.
    static RECT RowsArea(HWND list);
    // Stopping the drawing throws away what was waiting to be painted, such
    // as a part just uncovered, or a header item just pressed; the end has to
    // bring it back.
    static bool RowsPaintWaiting(HWND list);

    const win32::ListView& list_;
    Chrome before_;
    bool rowsPaintWaiting_;
    UniqueRegion headerWaiting_;  // null when nothing of the header waits
};

}  // namespace win32
