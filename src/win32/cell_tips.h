#pragma once
// The whole text of a report list's cell that the list cuts short, in a tip
// laid over the cell while the pointer rests on it. The list view's own
// label tips (LVS_EX_LABELTIP) are not shown everywhere (Wine shows none),
// so the list is watched and the tip is placed here.
#include <windows.h>

#include <functional>
#include <string>

#include "win32/control_subclass.h"

namespace win32 {

class CellTips final : private ControlWatcher {
public:
    CellTips() = default;
    CellTips(const CellTips&) = delete;
    CellTips& operator=(const CellTips&) = delete;

    // Watches the list through its subclass from now on; the tip goes when the list does.
    bool Attach(ControlSubclass& subclass, HWND list, HINSTANCE instance);
    // A text a cell's tip shows in place of the cell's own, whether or not
    // the cell is cut short, such as what a one-word cell stands for; empty
    // for a cell that has none.
    using TipText = std::function<std::wstring(int row, int column)>;
    void SetTipText(TipText tipText) { tipText_ = std::move(tipText); }
    bool IsShowing() const { return shown_.row >= 0; }
    void Hide();

private:
    struct Cell {
        int row = -1, column = -1;
        bool operator==(const Cell&) const = default;
    };
    bool OnControlMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnMouseMove(POINT point);
    void OnHover(POINT point);
    Cell CellAt(POINT point) const;
    // The cell's place in the list's client area, and whether its text fits what of it is seen.
    RECT CellPlace(const Cell& cell) const;
    bool IsCutShort(const Cell& cell, const std::wstring& text) const;

    HWND list_ = nullptr;
    TipText tipText_;
    HWND tooltip_ = nullptr;  // destroyed with the list
    std::wstring text_;       // what the tip shows; the tooltip keeps a pointer to it
    Cell shown_;              // the cell whose text the tip shows, if any
    Cell hovered_;            // the cell under the pointer
};

}  // namespace win32
