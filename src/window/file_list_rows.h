#pragma once
// The rows of the extension list, kept by the window in the order the list
// shows them. The list holds a placeholder per row and asks for a row's
// texts and icon by its position when it needs them, so a header click
// reorders plain numbers here instead of having the control move every row.
#include <optional>
#include <string>
#include <vector>

#include "window/row_sort_keys.h"

namespace ui {

class FileListRows {
public:
    // What opens the row's type, as the engine resolves it after the scan.
    struct Opener {
        bool filled = false;       // resolved; until then the columns are empty
        bool hasWinner = false;    // something opens the type
        std::wstring application;  // the program's name
        std::wstring source;       // the layer the ProgID came from, in the 解析 window's words
        int problems = 0;
        std::wstring progId;
        std::wstring command;  // the command line a double-click runs
        int image = -1;        // the program's small icon, or I_IMAGENONE
    };
    // How the row compares with a snapshot the user compared the list with.
    enum class Mark { None, Added, Removed, Changed };
    struct Row {
        std::wstring extension;
        std::wstring typeName;
        int image = -1;
        // False where there are no details to read: a name with a NUL inside,
        // or a type a snapshot had that this machine no longer has.
        bool readable = true;
        Opener opener;
        Mark mark = Mark::None;
        std::wstring markTip;  // what changed, for a changed row
    };
    struct Order {
        int column = 0;  // 0 the extension, 1 the type name, 2 the program, 3 its source, 4 the problems
        RowSortKeys::Direction direction = RowSortKeys::Direction::Ascending;
    };

    void Clear();
    int Count() const { return static_cast<int>(order_.size()); }
    // How many rows were added, shown or not: their numbers run from 0 to this.
    int AddedCount() const { return static_cast<int>(rows_.size()); }

    // Adds a row at the end, or at its place when the rows are kept in an
    // order, and returns the position it was given.
    int Add(Row row, const std::optional<Order>& order);

    // Takes the row at a position out of the order shown.
    void RemoveAt(int position);

    // The row shown at a position, or nullptr past the ends.
    const Row* At(int position) const;
    // The row's number in the order the rows were added, which stays with
    // it through every ordering; -1 past the ends.
    int IdAt(int position) const;
    // Where the row with this number is shown; -1 if nowhere.
    int PositionOf(int id) const;

    // Sets what opens the type of the row with this number; false when there is no such row.
    bool SetOpener(int id, Opener opener);
    // The row with this number, whether shown or not; nullptr if none.
    const Row* WithId(int id) const;

    // Orders the rows; the same rows always come out in the same order.
    void Sort(const Order& order);

    // Marks the row with this number; false when there is no such row.
    bool SetMark(int id, Mark mark, std::wstring tip);
    // Takes every mark off, and the rows that stood for types the machine
    // no longer has out for good; every other row is shown again.
    void ClearMarks(const std::optional<Order>& order);
    // Shows only the marked rows, or every row again, in the order given.
    void ShowOnlyMarked(bool on, const std::optional<Order>& order);
    bool ShowsOnlyMarked() const { return onlyMarked_; }

private:
    std::vector<Row> rows_;      // by the order they were added in
    std::vector<int> order_;     // their numbers, in the order shown
    std::vector<bool> retired_;  // by number: a removed type's row of an earlier comparison, never shown again
    bool onlyMarked_ = false;
    // Every row that may be shown, in the order given or the order of adding.
    void Reorder(const std::optional<Order>& order);
    RowSortKeys keys_;
};

}  // namespace ui
