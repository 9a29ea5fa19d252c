#pragma once
// The details pane: the six boxes that show an extension's registration
// (window/details_boxes.h lists them), the verb list with each verb's
// command line, and the icon boxes, both those the user sees and the hidden
// ones that icons are drawn on on their way.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <optional>
#include <string>

#include "details/registration.h"
#include "scan/extension_scan.h"
#include "win32/buffered_paint.h"
#include "win32/cell_tips.h"
#include "win32/control_subclass.h"
#include "win32/controls.h"
#include "win32/picture_box.h"
#include "window/child_factory.h"
#include "window/details_boxes.h"
#include "window/icon_images.h"

namespace ui {

class DetailsPane {
public:
    // Shares of the verb list's width that its columns take on every showing.
    static constexpr double kVerbWidthShare = 0.2;
    static constexpr double kCommandWidthShare = 1.3;

    // The frame, the six boxes, the verb list and the labels, in tab order.
    bool Create(const ChildFactory& factory);
    // The hidden frame with its boxes, then the icon frame with the large icon.
    bool CreateIconBoxes(const ChildFactory& factory);

    // Shows an extension (with its full stop), its registration, its type
    // name and the icons stored under its image key.
    void ShowTypeDetails(const std::wstring& extension, const details::Registration& registration,
                         const std::wstring& typeName, const IconImages& images, const std::wstring& imageKey);
    // The one line that says what a double-click really runs where the
    // registration shown is not it; empty where it is.
    void ShowActualRun(const std::wstring& line) { win32::SetWindowTextIfChanged(actualRunLine_, line); }
    // Empties the boxes, the verb list, the line and the icons, for when what
    // they showed may no longer be registered.
    void Clear();

    // Forgets what the hidden boxes were last drawn with, for a new scan.
    void StartIconCapture();
    // Draws a scan's icons on the hidden boxes, whose pictures then go into the image lists.
    void CaptureIcons(const scan::ShellIcon& small, const scan::ShellIcon& large);
    // The hidden boxes' pictures, lent to be stored while nothing draws on them.
    win32::PictureBox::LentImage LendSmallCapture() { return smallDrawing_.LendImage(); }
    win32::PictureBox::LentImage LendLargeCapture() { return largeDrawing_.LendImage(); }
    SIZE SmallIconSize() const { return smallDrawing_.Size(); }
    SIZE LargeIconSize() const { return largeDrawing_.Size(); }

    // The verb list's notifications; Ctrl+C copies the selected verb's caption and command.
    LRESULT OnVerbListNotify(const NMHDR& header);

    HWND frame() const { return frame_; }
    HWND verbList() const { return verbList_.hwnd(); }
    HWND actualRunLine() const { return actualRunLine_; }
    HWND iconFrame() const { return iconFrame_; }
    HWND hiddenFrame() const { return hiddenFrame_; }
    const win32::PictureBox& largeIcon() const { return largeIcon_; }
    const win32::PictureBox& smallIcon() const { return smallIcon_; }

private:
    // What a hidden box holds since it was last drawn during this scan. Many
    // extensions share one icon; a box that already shows the same image of
    // the same list needs no clearing and drawing again, which under Wine
    // costs about a quarter of a millisecond per box.
    struct DrawnIcon {
        bool drawn = false;
        HIMAGELIST imageList = nullptr;
        int index = 0;
    };
    static void Capture(win32::PictureBox& box, DrawnIcon& drawn, const scan::ShellIcon& icon);

    void ClearVerbs();
    void FitVerbColumns();
    void SetVerbColumnWidth(int column, float width);
    void AddVerbRow(const details::VerbRow& verb);
    void ShowIcons(const IconImages& images, const std::wstring& imageKey);

    HWND frame_ = nullptr;
    std::array<HWND, kDetailsBoxCount> boxes_{};  // as kDetailsBoxes lists them
    win32::ListView verbList_;
    HWND actualRunLine_ = nullptr;
    win32::ControlSubclass verbSubclass_;  // every watch on the verb list's messages
    win32::CellTips verbTips_;             // a cut-short caption's or command line's whole text
    win32::BufferedPaint verbPaint_;
    int verbRowsFilled_ = 0;  // rows of the verb list that hold the verbs being shown
    HWND iconFrame_ = nullptr, hiddenFrame_ = nullptr;
    win32::PictureBox largeIcon_, smallIcon_;        // what the user sees
    win32::PictureBox largeDrawing_, smallDrawing_;  // hidden: icons are drawn here on their way
    DrawnIcon smallDrawn_, largeDrawn_;
    // The stored images the shown boxes hold, until the next Clear.
    std::optional<int> smallIconImage_, largeIconImage_;
};

}  // namespace ui
