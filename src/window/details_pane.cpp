#include "window/details_pane.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "res/resource_ids.h"
#include "win32/redraw_pause.h"
#include "window/row_copy.h"
#include "window/texts.h"

namespace ui {
namespace {

// One icon on its way from an image list through a hidden box to the box the
// user sees. Where no image bears the key, the shown box gets its own empty
// background rather than whatever the hidden box held before. Extensions
// share their icons' images, so the box often shows the very image already:
// it is then left as it is.
void PassIcon(const win32::KeyedImageList& images, const std::wstring& imageKey, win32::PictureBox& hidden,
              win32::PictureBox& shown, std::optional<int>& shownImage) {
    const std::optional<int> image = images.IndexOf(imageKey);
    if (image && image == shownImage) return;
    if (image && images.DrawPicture(imageKey, hidden.Clear())) {
        shown.SetPicture(hidden);
        shownImage = image;
    } else {
        shown.SetPicture(nullptr);
        shownImage.reset();
    }
}

// The indexes of kDetailsBoxes in the focus order one of its columns gives.
std::array<std::size_t, kDetailsBoxCount> InFocusOrder(int DetailsBox::*tab) {
    std::array<std::size_t, kDetailsBoxCount> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [tab](std::size_t a, std::size_t b) { return kDetailsBoxes[a].*tab < kDetailsBoxes[b].*tab; });
    return order;
}

// A box's text, as far as the box can show it.
void SetBoxText(HWND box, const std::wstring& text) {
    win32::SetWindowTextIfChanged(box, win32::ShowableInEditBox(text));
}

}  // namespace

bool DetailsPane::Create(const ChildFactory& factory) {
    using namespace layout;
    const auto in = [&](const Twips& place) { return factory.Pixels(Inside(kDetailsFrame, place)); };
    frame_ = factory.CreateFrame(text::kDetailsFrame, control_id::kDetailsFrame, factory.Pixels(kDetailsFrame));
    for (const std::size_t n : InFocusOrder(&DetailsBox::boxTab))
        boxes_[n] = factory.CreateTextBox(kDetailsBoxes[n].boxId, in(kDetailsBoxes[n].boxPlace));
    verbList_ = win32::ListView(factory.Create(
        WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
        WS_EX_CLIENTEDGE, control_id::kVerbList, in(kVerbList)));
    verbList_.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP | LVS_EX_DOUBLEBUFFER);
    const int width = factory.Pixels(kVerbColumnWidth);
    verbList_.AddColumn(text::kVerbColumn, width);
    verbList_.AddColumn(text::kCommandColumn, width);
    if (verbSubclass_.Attach(verbList_.hwnd())) {
        verbTips_.Attach(verbSubclass_, verbList_.hwnd(), factory.instance);
        verbPaint_.Attach(verbSubclass_);
    }

    for (const std::size_t n : InFocusOrder(&DetailsBox::labelTab))
        factory.CreateLabel(kDetailsBoxes[n].label, kDetailsBoxes[n].labelId, in(kDetailsBoxes[n].labelPlace));
    actualRunLine_ = factory.Create(WC_STATICW, L"", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0,
                                    control_id::kActualRunLine, in(kActualRunLine));
    return frame_ && verbList_.hwnd() &&
           std::all_of(boxes_.begin(), boxes_.end(), [](HWND box) { return box != nullptr; });
}

bool DetailsPane::CreateIconBoxes(const ChildFactory& factory) {
    using namespace layout;
    const auto hidden = [&](const Twips& place) { return factory.Pixels(Inside(kHiddenFrame, place)); };
    hiddenFrame_ = factory.CreateFrame(text::CaptionOf(control_id::kHiddenFrame), control_id::kHiddenFrame,
                                       factory.Pixels(kHiddenFrame));
    const HWND parent = factory.parent;
    bool made = smallDrawing_.Create(parent, control_id::kSmallIconBox, hidden(kSmallIconBox), COLOR_BTNFACE, false);
    made = largeDrawing_.Create(parent, control_id::kLargeIconBox, hidden(kLargeIconBox), COLOR_BTNFACE, false) && made;
    made = smallIcon_.Create(parent, control_id::kSmallIcon, hidden(kSmallIcon), COLOR_BTNFACE, true) && made;
    const Twips iconFrame = Inside(kDetailsFrame, kIconFrame);
    iconFrame_ = factory.CreateFrame(text::kIconFrame, control_id::kIconFrame, factory.Pixels(iconFrame));
    made = largeIcon_.Create(parent, control_id::kLargeIcon, factory.Pixels(Inside(iconFrame, kLargeIcon)),
                             COLOR_WINDOWTEXT, true) &&
           made;
    return made;
}

// The verb list keeps the rows it has and takes the new verbs into them,
// inserting or deleting only the difference. Emptied, the list would measure
// its rows and set its scroll bars all over again on the next paint, which
// costs several times what painting the rows does.
void DetailsPane::ShowTypeDetails(const std::wstring& extension, const details::Registration& registration,
                                  const std::wstring& typeName, const IconImages& images,
                                  const std::wstring& imageKey) {
    const win32::RedrawPause pause(verbList_);
    ClearVerbs();
    FitVerbColumns();
    for (const details::VerbRow& verb : registration.verbs) AddVerbRow(verb);
    if (registration.unlistedVerbs > 0)
        AddVerbRow({text::kMoreVerbsCaption, text::MoreVerbsText(registration.unlistedVerbs)});
    verbList_.DeleteRowsFrom(verbRowsFilled_);
    ShowIcons(images, imageKey);
    // The boxes after the verbs and the icons, in the table's order, so
    // that the type name comes last of all, as in the design.
    const ShownType shown{extension, registration, typeName};
    for (std::size_t n = 0; n < kDetailsBoxCount; ++n) SetBoxText(boxes_[n], kDetailsBoxes[n].shows(shown));
}

void DetailsPane::Clear() {
    {
        const win32::RedrawPause pause(verbList_);
        ClearVerbs();
        verbList_.DeleteAllRows();
    }
    for (HWND box : boxes_) SetBoxText(box, L"");
    SetBoxText(actualRunLine_, L"");
    smallIcon_.SetPicture(nullptr);
    largeIcon_.SetPicture(nullptr);
    smallIconImage_.reset();
    largeIconImage_.reset();
}

// The rows stay until the new verbs have been written over them; what the
// user had selected or scrolled to belonged to the extension shown before,
// so the list starts again at its first row and its left edge.
void DetailsPane::ClearVerbs() {
    verbRowsFilled_ = 0;
    verbList_.ClearSelection();
    if (verbList_.TopRow() > 0) verbList_.EnsureVisible(0);
    verbList_.ScrollToLeftEdge();
}

// The column widths are set on every showing, whatever the user dragged them
// to. The command column reaches past the list's right edge on purpose, so
// that long command lines show more of themselves.
void DetailsPane::FitVerbColumns() {
    RECT place{};
    GetWindowRect(verbList_.hwnd(), &place);
    const double width = place.right - place.left;
    SetVerbColumnWidth(0, static_cast<float>(width * kVerbWidthShare));
    SetVerbColumnWidth(1, static_cast<float>(width * kCommandWidthShare));
}

void DetailsPane::SetVerbColumnWidth(int column, float width) {
    // A width that no column could take leaves the column as it is.
    if (!(width >= 0.0f && width <= 1.0e6f)) return;
    // The same width again would still lay the header out anew.
    const int pixels = static_cast<int>(std::lround(width));
    if (verbList_.ColumnWidth(column) != pixels) verbList_.SetColumnWidth(column, pixels);
}

// A row that cannot be added is dropped with its command line.
void DetailsPane::AddVerbRow(const details::VerbRow& verb) {
    int row = -1;
    if (verbRowsFilled_ < verbList_.RowCount()) {
        row = verbRowsFilled_;
        verbList_.SetSubItem(row, 0, verb.caption);
    } else {
        row = verbList_.AddRow(verb.caption);
    }
    if (row < 0) return;
    verbList_.SetSubItem(row, 1, text::VerbCommandText(verb));
    ++verbRowsFilled_;
}

LRESULT DetailsPane::OnVerbListNotify(const NMHDR& header) {
    if (header.code == LVN_KEYDOWN && IsCopyKey(reinterpret_cast<const NMLVKEYDOWN&>(header).wVKey))
        CopySelectedRows(verbList_, 2);
    return 0;
}

void DetailsPane::ShowIcons(const IconImages& images, const std::wstring& imageKey) {
    PassIcon(images.small, imageKey, smallDrawing_, smallIcon_, smallIconImage_);
    PassIcon(images.large, imageKey, largeDrawing_, largeIcon_, largeIconImage_);
}

void DetailsPane::StartIconCapture() { smallDrawn_ = largeDrawn_ = DrawnIcon{}; }

void DetailsPane::CaptureIcons(const scan::ShellIcon& small, const scan::ShellIcon& large) {
    Capture(smallDrawing_, smallDrawn_, small);
    Capture(largeDrawing_, largeDrawn_, large);
}

void DetailsPane::Capture(win32::PictureBox& box, DrawnIcon& drawn, const scan::ShellIcon& icon) {
    if (drawn.drawn && drawn.imageList == icon.imageList && drawn.index == icon.index) return;
    const HDC dc = box.Clear();
    // A failed shell query leaves no image list, so the box keeps its plain background.
    if (icon.imageList != nullptr) ImageList_Draw(icon.imageList, icon.index, dc, 0, 0, ILD_TRANSPARENT);
    drawn = {true, icon.imageList, icon.index};
}

}  // namespace ui
