#pragma once
// Makes the main window's child controls: at the window's DPI, in the
// window's font, clipped by their siblings.
#include <windows.h>

#include "window/layout.h"

namespace ui {

struct ChildFactory {
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    HFONT font = nullptr;  // nullptr: the control's own font
    int dpi = 96;

    RECT Pixels(const layout::Twips& place) const { return layout::ToPixels(place, dpi); }
    int Pixels(int twips) const { return layout::ToPixels(twips, dpi); }
    HWND Create(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, int id,
                const RECT& place) const;
    // A group box: a frame with a caption around other controls.
    HWND CreateFrame(const wchar_t* caption, int id, const RECT& place) const;
    // A read-only text box the user can tab to and select text in.
    HWND CreateTextBox(int id, const RECT& place) const;
    // A label as wide and high as its caption, from the place's top-left corner.
    HWND CreateLabel(const wchar_t* caption, int id, const RECT& place) const;
};

}  // namespace ui
