#pragma once
// What the extension list is ordered by: for every row, keyed by its number
// in the order the rows were added, the collation keys of its texts in the
// user's locale, ignoring case, and its number of problems. The keys are made once when a row is
// added, so ordering the list compares bytes instead of collating the same
// texts again.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class RowSortKeys {
public:
    enum class Direction { Ascending, Descending };

    // Forgets every row, for a list that has just been emptied.
    void Clear() { rows_.clear(); }
    // Records a row's extension and type name under the row's number.
    void Add(int row, const std::wstring& extension, const std::wstring& typeName);
    // Records what opens the row's type: the program's name, the layer it
    // came from and the number of problems; none sorts first.
    void AddOpener(int row, const std::wstring& application, const std::wstring& source, int problems);

    // Negative when row a comes before row b, positive when after. Rows are
    // ordered by the column's text (or number); equal texts by the type name
    // for the extension column and by the extension for every other, then by
    // the order in which the rows were added, so every ordering of the same
    // rows comes out the same. Descending is the exact reverse.
    int Compare(int a, int b, int column, Direction direction) const;

    // Puts the rows into the order Compare gives.
    void Sort(std::vector<int>& rows, int column, Direction direction) const;

private:
    // The key bytes of each column, in the list's column order.
    static constexpr int kColumns = 5;
    struct Row {
        std::string keys[kColumns];
    };
    static const std::string& KeyOf(const Row& row, int column);
    const Row* Find(int row) const;
    // The first bytes of a row's key for the column as one number, so that
    // most comparisons are of two numbers held side by side.
    std::uint64_t KeyPrefix(int row, int column) const;

    std::vector<Row> rows_;  // indexed by the row's number
};

}  // namespace ui
