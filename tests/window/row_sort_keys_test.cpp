// Sorting by collation keys gives the order their full comparison gives,
// whatever the keys share at their start.
#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window/row_sort_keys.h"

namespace {

struct Texts {
    std::wstring extension;
    std::wstring typeName;
};

// Texts that share long starts, are starts of one another, differ in case
// only, are empty, or need more than one byte per character in their keys.
const Texts kRows[] = {
    {L"abcdefghij", L"Shared long type name"},
    {L"abcdefghi", L"Shared long type name"},
    {L"ABCDEFGHIJ", L"shared long type name"},
    {L"abcdefghijk", L"Shared long type nam"},
    {L"", L""},
    {L"a", L""},
    {L"A", L"x"},
    {L"abcdefgh", L"Shared long type name, longer"},
    {L"abcdefgh1", L"文本文档"},
    {L"abcdefgh2", L"文本文件"},
    {L"文本", L"文本文档"},
    {L"zz", L"Shared long type name"},
    {L"abcdefghij", L"Shared long type name"},  // the same texts again
    {L"b", L"Another type"},
};

TEST(RowSortKeys, SortingGivesTheOrderOfTheFullComparison) {
    ui::RowSortKeys keys;
    for (std::size_t row = 0; row < std::size(kRows); ++row)
        keys.Add(static_cast<int>(row), kRows[row].extension, kRows[row].typeName);
    for (int column : {0, 1}) {
        for (auto direction : {ui::RowSortKeys::Direction::Ascending, ui::RowSortKeys::Direction::Descending}) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", descending "
                                            << (direction == ui::RowSortKeys::Direction::Descending));
            std::vector<int> expected(std::size(kRows));
            std::iota(expected.begin(), expected.end(), 0);
            std::vector<int> sorted(expected.rbegin(), expected.rend());
            std::sort(expected.begin(), expected.end(),
                      [&](int a, int b) { return keys.Compare(a, b, column, direction) < 0; });
            keys.Sort(sorted, column, direction);
            EXPECT_EQ(sorted, expected);
        }
    }
}

}  // namespace
