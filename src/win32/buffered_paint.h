#pragma once
// Paints a control into a bitmap of its own and puts the bitmap on screen in
// one piece. A list view paints its background first and then its rows one
// icon and one text at a time; under Wine each of those reaches the display
// server on its own, so a look at the screen meanwhile could find the list
// erased and not yet drawn again. Painted off screen, the old picture stays
// until the new one replaces it whole.
#include <windows.h>

#include "win32/control_subclass.h"
#include "win32/unique_handle.h"

namespace win32 {

class BufferedPaint final : private ControlWatcher {
public:
    BufferedPaint() = default;
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    // The bitmap leaves its DC before either is deleted.
    ~BufferedPaint() { ReleaseCanvas(); }

    // The control must take WM_PRINTCLIENT, as the standard controls do.
    void Attach(ControlSubclass& subclass);

private:
    bool OnControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Paint(HWND control);
    // The frame and scroll bars, and nothing of the client area.
    void PaintFrame(HWND control, HRGN waiting);
    // The list's own background colour over the part to be painted.
    static void FillBackground(HWND control, HDC canvas, const RECT& part);
    // The bitmap, kept from one paint to the next while the control keeps its size.
    HDC Canvas(HDC screen, SIZE size);
    void ReleaseCanvas();

    const ControlSubclass* subclass_ = nullptr;
    UniqueMemoryDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ originalBitmap_ = nullptr;
    SIZE size_{};
};

}  // namespace win32
