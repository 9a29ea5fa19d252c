// Where the window opens on screens of every size, and which row 查找 lands on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/placement.h"
#include "window/row_search.h"

namespace {

struct PlacementCase {
    const char* what;
    RECT place;
    RECT workArea;
    RECT expected;
};

TEST(WindowPlacement, MovesJustEnoughToFitAndShrinksOnlyWhatCannotFit) {
    const RECT screen{0, 0, 1280, 994};  // 1280 x 1024 less a task bar
    const PlacementCase cases[] = {
        {"fits: stays", {100, 80, 900, 700}, screen, {100, 80, 900, 700}},
        {"past the right edge: moves left", {341, 80, 1492, 700}, screen, {129, 80, 1280, 700}},
        {"past the bottom: moves up", {100, 600, 900, 1200}, screen, {100, 394, 900, 994}},
        {"left of the screen: moves right", {-50, -20, 700, 500}, screen, {0, 0, 750, 520}},
        {"wider than the screen: as wide as the screen", {341, 80, 1741, 700}, screen, {0, 80, 1280, 700}},
        {"taller than the screen: as tall as the screen", {10, 500, 600, 1700}, screen, {10, 0, 600, 994}},
        {"larger both ways: the whole work area", {-40, -40, 1600, 1300}, screen, screen},
        {"second monitor to the right", {1500, 100, 2300, 700}, {1280, 0, 2560, 1024}, {1500, 100, 2300, 700}},
        {"second monitor, past its edge", {2000, 100, 2800, 700}, {1280, 0, 2560, 1024}, {1760, 100, 2560, 700}},
        {"second monitor, wider than it", {1300, 100, 2900, 700}, {1280, 0, 2560, 1024}, {1280, 100, 2560, 700}},
    };
    for (const PlacementCase& c : cases) {
        const RECT fitted = ui::FitInside(c.place, c.workArea);
        EXPECT_TRUE(EqualRect(&fitted, &c.expected))
            << c.what << ": got " << fitted.left << "," << fitted.top << " - " << fitted.right << "," << fitted.bottom;
    }
}

struct SearchCase {
    const char* what;
    ui::RowSearch search;
    int start;
    std::optional<int> expected;
};

TEST(RowSearch, FindsExtensionsAndTypeNamesForwardBackAndRoundTheEnd) {
    const std::vector<std::vector<std::wstring>> rows = {
        {L"txt", L"文本文档"}, {L"Doc", L"Word 文档"}, {L"png", L"PNG 图像"},
        {L"doc2", L"Other"},   {L"zip", L"压缩文件"},
    };
    const ui::RowCell cell = [&](int row, int column) { return rows[row][column]; };
    const SearchCase cases[] = {
        {"extension, forward from no row", {L"png", true, false}, -1, 2},
        {"type name, forward", {L"文档", true, false}, 0, 1},
        {"forward wraps round the end", {L"文档", true, false}, 1, 0},
        {"back from a row", {L"doc", false, false}, 3, 1},
        {"back wraps round the start", {L"doc", false, false}, 1, 3},
        {"back from no row starts at the last", {L"o", false, false}, -1, 3},
        {"case ignored", {L"DOC2", true, false}, -1, 3},
        {"case matched", {L"doc", true, true}, 0, 3},
        {"the only match is the current row: found again", {L"zip", true, false}, 4, 4},
        {"nothing matches", {L"mp4", true, false}, 0, std::nullopt},
        {"empty text", {L"", true, false}, 0, std::nullopt},
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(ui::FindRow(c.search, static_cast<int>(rows.size()), c.start, cell), c.expected) << c.what;
    EXPECT_EQ(ui::FindRow({L"x", true, false}, 0, -1, cell), std::nullopt) << "an empty list";
}

}  // namespace
