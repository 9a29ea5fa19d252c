#pragma once
// The file-list pane: the frame and the extension list with its rows, their
// icons, the column fitting, sorting by a header click, and the rows' texts
// that the list asks for as it draws them.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win32/buffered_paint.h"
#include "win32/cell_tips.h"
#include "win32/control_subclass.h"
#include "win32/controls.h"
#include "window/child_factory.h"
#include "window/column_fitter.h"
#include "window/file_list_rows.h"
#include "window/icon_images.h"
#include "window/snapshot_comparison.h"

namespace ui {

// What the user does to the list that the window answers.
class FileListEvents {
public:
    // A row was clicked with either button, or reached with the keyboard; -1
    // for a click that hit no row.
    virtual void OnRowChosen(int position) = 0;
    // The user asked for the list's context menu (right button or the menu
    // key), at a point on the screen; -1 for no row. Handled: true.
    // A row was double-clicked, or Enter was pressed on it.
    virtual void OnRowOpened(int position) { (void)position; }
    virtual bool OnContextMenu(int position, POINT screen) {
        (void)position;
        (void)screen;
        return false;
    }
    // The list was told to sort by a column that is still being filled; it
    // sorts once OpenersFilled says the column is whole.
    virtual void OnSortWaiting() {}

protected:
    ~FileListEvents() = default;
};

class FileListPane final : private win32::ControlWatcher {
public:
    FileListPane() = default;
    FileListPane(const FileListPane&) = delete;
    FileListPane& operator=(const FileListPane&) = delete;

    bool Create(const ChildFactory& factory, FileListEvents& events);
    // The small icons of the rows come from these images.
    void UseImages(const IconImages& images);
    // The tooltip that invites a right click on the list, the tips with
    // cut-short cells' whole texts, then the watch on the keys the list handles.
    void CreateTooltipAndKeyWatch(const ChildFactory& factory);
    // The load steps: report view with the extension and type-name columns,
    // then the program, its source and the problems.
    void ShowColumns(const ChildFactory& factory);
    void Destroy();

    // Removes every row, for a new scan.
    void Clear();
    // Adds a row at its place in the order shown and returns that place, or -1.
    int AddRow(FileListRows::Row row);
    // A row the scan found, kept until ShowWaitingRows: a scan adds rows far
    // faster than the list can take them one by one.
    void AddRowLater(FileListRows::Row row) { waitingRows_.push_back(std::move(row)); }
    // The rows added later go in, in one go, then the last row in the order
    // shown is selected and scrolled into view, and the columns are fitted:
    // what adding, selecting, revealing and fitting after each of them one by
    // one would have left. Anything that reads or reorders the rows first
    // calls this.
    void ShowWaitingRows();
    void SelectAndRevealLastRow();
    void SelectAndReveal(int position);
    int RowCount() const { return list_.RowCount(); }
    // The position of the selected row, or -1.
    int SelectedRow() const;
    // Keeps both columns as wide as their widest entry after a row with these texts was added.
    void FitColumns(const std::wstring& extension, const std::wstring& typeName);
    void SetEnabled(bool enabled);
    void SetCaption(const std::wstring& caption) { SetWindowTextW(frame_, caption.c_str()); }
    // Takes the invitation's tooltip and any cell tip off the screen, for
    // when the user's attention goes to another window.
    void HideTips();

    // The row shown at a position, or nullptr.
    const FileListRows::Row* RowAt(int position) const { return rows_.At(position); }
    // The row's number, which stays with it through every ordering; -1 past the ends.
    int RowIdAt(int position) const { return rows_.IdAt(position); }
    const FileListRows::Row* RowWithId(int id) const { return rows_.WithId(id); }

    // What opens the types of these rows (by their numbers), into the three
    // columns after the designed two, which grow to fit them; the list
    // repaints once, after them all.
    void SetOpeners(std::vector<std::pair<int, FileListRows::Opener>> openers);
    // Every row's opener is set: a sort by those columns that waited runs now,
    // and one they were sorted by already is brought up to date. True when it sorted.
    bool OpenersFilled();
    bool AreOpenersFilled() const { return openersFilled_; }

    // A snapshot compared: each row's mark in a column after the others, a
    // changed row's changes as that cell's tip, and rows of their own for
    // the types gone since. It replaces an earlier comparison's marks and
    // rows; a new scan (Clear) ends it, and the column goes.
    void ShowComparison(const SnapshotComparison& comparison);
    bool ShowsComparison() const { return markColumnShown_; }
    // Only the rows a comparison marked, or every row again.
    void ShowOnlyMarked(bool on);
    bool ShowsOnlyMarked() const { return rows_.ShowsOnlyMarked(); }

    HWND hwnd() const { return list_.hwnd(); }
    HWND frame() const { return frame_; }

    LRESULT OnNotify(const NMHDR& header);
    // WM_CONTEXTMENU for the list; false when nobody handled it.
    bool OnContextMenu(POINT screen);

private:
    void CreateTooltip(const ChildFactory& factory);
    void HideInvitation();
    void SwitchInvitation(bool on);
    void OnItemChanged(const NMLISTVIEW& change);
    void OnKeyDown(WORD virtualKey);
    void OnColumnClick(int column);
    void Sort();
    std::optional<FileListRows::Order> Order() const;
    void OnDisplayInfo(NMLVDISPINFOW& request) const;
    void SetOpener(int id, FileListRows::Opener opener);
    void LearnAddedPaddings();
    // The list's rows made again from the rows kept, the row with this number selected if shown.
    void RefillList(int selectedId);
    void EndComparison();
    void FitMarkColumn();
    int ShownColumns() const { return markColumnShown_ ? kAllColumns + 1 : kAllColumns; }
    static const wchar_t* MarkText(FileListRows::Mark mark);
    static constexpr int kIconGap = 2;  // between a cell's icon and its text
    // The problems column's text: the number, or nothing for none.
    static std::wstring ProblemsText(const FileListRows::Opener& opener);
    // The key watch and the invitation's tooltip, on the list's one subclass.
    bool OnControlMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    static constexpr int kColumns = 2;     // the designed ones: the extension and the type name
    static constexpr int kAllColumns = 5;  // then the program, its source and the problems
    static constexpr int kMarkColumn = 5;  // then, while a snapshot is compared, each row's mark

    FileListEvents* events_ = nullptr;
    HWND frame_ = nullptr;
    win32::ListView list_;
    HWND tooltip_ = nullptr;
    bool invitationOn_ = true;         // off while a cell's tip shows
    win32::ControlSubclass subclass_;  // every watch on the list's messages
    win32::CellTips cellTips_;         // a cut-short cell's whole text
    win32::BufferedPaint paint_;
    FileListRows rows_;                           // what the list shows, in its order
    std::vector<FileListRows::Row> waitingRows_;  // found, not yet in the list
    ColumnFitter fitter_;
    bool keyboardMove_ = false;                      // the list is handling a key press
    bool openersFilled_ = false;                     // every row's opener is set
    bool markColumnShown_ = false;                   // a snapshot is compared
    int headerWidths_[kAllColumns - kColumns] = {};  // the added columns' widths while empty

    // Sorting: the column the list is keyed by and its direction, which
    // outlive a rescan; none until the first header click.
    int sortColumn_ = 0;  // 0 the extension column, 1 the type-name column, 2 to 4 the added ones
    bool descending_ = false;
    bool sorted_ = false;
};

}  // namespace ui
