// The window's side of the type details.
#include <cmath>
#include <utility>

#include "window/main_window.h"
#include "window/redraw_pause.h"

namespace {

constexpr UINT_PTR kKeyWatchId = 1;

// One icon on its way from an image list through a hidden box to the box the
// user sees. Where no image bears the key, the shown box gets its own empty
// background rather than whatever the hidden box held before.
void PassIcon(const KeyedImageList& images, const std::wstring& imageKey, PictureBox& hidden, PictureBox& shown) {
    if (images.DrawPicture(imageKey, hidden.Clear()))
        shown.SetPicture(hidden);
    else
        shown.SetPicture(nullptr);
}

}  // namespace

// A click on a row shows that row; a click that hits no row shows nothing
// new: the pane keeps what it shows, which after a rescan may no longer be
// what the scan met last. The right button does the same as the left, as the
// list's tooltip invites.
void MainWindow::OnFileListClick(const NMITEMACTIVATE& click) {
    if (click.iItem >= 0) ShowRowDetails(click.iItem);
}

// The pane follows the selection when the user moves it with the keyboard.
// Mouse clicks are shown by their click notification, and the scan's own
// selection of its last row is not the user's move.
void MainWindow::OnFileListItemChanged(const NMLISTVIEW& change) {
    if (!keyboardMove_ || scanning_ || change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
    const bool nowSelected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
    if (nowSelected) ShowRowDetails(change.iItem);
}

void MainWindow::ShowRowDetails(int row) {
    // The scan shares the working fields; while it runs the list is disabled,
    // and nothing that slips through may touch them.
    if (scanning_) return;
    if (row >= 0 && row < lvwFile.RowCount()) RecordRow(row);
    ShowTypeDetails();
}

// Both values come from the one row, never from two.
void MainWindow::RecordRow(int row) {
    fields_.sExtension = lvwFile.RowText(row, 0);
    fields_.sTypeName = lvwFile.RowText(row, 1);
}

// The verb list keeps the rows it has and takes the new verbs into them,
// inserting or deleting only the difference. Emptied, the list would measure
// its rows and set its scroll bars all over again on the next paint, which
// costs several times what painting the rows does.
void MainWindow::ShowTypeDetails() {
    const RedrawPause pause(ListView1);
    struct TrimVerbRows {
        MainWindow& window;
        ~TrimVerbRows() { window.ListView1.DeleteRowsFrom(window.verbRowsFilled_); }
    } trim{*this};
    details::ShowTypeDetails(*this, fields_);
}

// Key presses reach lvwFile directly, so a subclass marks the time the list
// spends handling one; selection changes inside it are the user's moves.
void MainWindow::WatchFileListKeys() {
    SetWindowSubclass(lvwFile.hwnd(), FileListKeyWatch, kKeyWatchId, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK MainWindow::FileListKeyWatch(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self) {
    auto* window = reinterpret_cast<MainWindow*>(self);
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR: {
            // Type-ahead search moves the selection on WM_CHAR.
            const bool outer = std::exchange(window->keyboardMove_, true);
            const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
            window->keyboardMove_ = outer;
            return result;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(list, FileListKeyWatch, id);
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

// The rows stay until the new verbs have been written over them; what the
// user had selected or scrolled to belonged to the extension shown before.
void MainWindow::ClearVerbs() {
    verbRowsFilled_ = 0;
    ListView1.ClearSelection();
    if (ListView1.TopRow() > 0) ListView1.EnsureVisible(0);
}

void MainWindow::SetDetailText(details::DetailText box, const std::wstring& text) {
    using details::DetailText;
    HWND target = nullptr;
    switch (box) {
        case DetailText::Extension:
            target = Text1;
            break;
        case DetailText::TypeName:
            target = Text6;
            break;
        case DetailText::ClassKey:
            target = Text2;
            break;
        case DetailText::ContentType:
            target = Text3;
            break;
        case DetailText::DefaultIcon:
            target = Text4;
            break;
        case DetailText::DefaultVerb:
            target = Text5;
            break;
    }
    if (target) controls::SetWindowTextIfChanged(target, text);
}

int MainWindow::VerbListWidth() {
    RECT place{};
    GetWindowRect(ListView1.hwnd(), &place);
    return place.right - place.left;
}

void MainWindow::SetVerbColumnWidth(details::VerbColumn column, float width) {
    // A width that no column could take leaves the column as it is.
    if (!(width >= 0.0f && width <= 1.0e6f)) return;
    // The same width again would still lay the header out anew.
    const int index = column == details::VerbColumn::Action ? 0 : 1;
    const int pixels = static_cast<int>(std::lround(width));
    if (ListView1.ColumnWidth(index) != pixels) ListView1.SetColumnWidth(index, pixels);
}

void MainWindow::AddVerbRow(const std::wstring& caption, const std::wstring& command) {
    int row = -1;
    if (verbRowsFilled_ < ListView1.RowCount()) {
        row = verbRowsFilled_;
        ListView1.SetSubItem(row, 0, caption);
    } else {
        row = ListView1.AddRow(caption);
    }
    if (row < 0) return;
    ListView1.SetSubItem(row, 1, command);
    ++verbRowsFilled_;
}

void MainWindow::ShowIcons(const std::wstring& imageKey) {
    PassIcon(ImageList1, imageKey, pSmall, Picture2);
    PassIcon(ImageList2, imageKey, pLarge, Picture1);
}
