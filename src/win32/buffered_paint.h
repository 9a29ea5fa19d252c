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
    // The control must take WM_PRINTCLIENT, as the standard controls do.
    void Attach(ControlSubclass& subclass);

private:
    bool OnControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Paint(HWND control);
    // The bitmap, kept from one paint to the next while the control keeps its size.
    HDC Canvas(HDC screen, SIZE size);

    const ControlSubclass* subclass_ = nullptr;
    UniqueMemoryDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ originalBitmap_ = nullptr;
    SIZE size_{};
};

}  // namespace win32
