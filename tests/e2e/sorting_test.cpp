// Real clicks on the headers of the extension list; the rows read back from
// outside must come in the user's locale order, case-insensitive.
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/real_input.h"
#include "e2e/shared_program.h"
#include "e2e/window_parts.h"
#include "support/locale.h"

namespace outside {
namespace {

using Rows = std::vector<std::vector<std::wstring>>;

int Compare(const std::wstring& a, const std::wstring& b) { return test_locale::CompareInUserLocale(a, b); }

// The first pair of neighbours out of order, or -1.
int FirstDisorder(const Rows& rows, int column, bool ascending) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const int order = Compare(rows[i - 1][column], rows[i][column]);
        if (ascending ? order > 0 : order < 0) return static_cast<int>(i);
    }
    return -1;
}

Rows Sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

class SortingFromOutside : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SharedProgramHasScannedImports()) << "no scanned class root to sort"; }
};

TEST_F(SortingFromOutside, HeaderClicksSortBothColumnsBothWays) {
    WindowParts parts(SharedProgram());
    const RemoteListView files = parts.FileList();
    const Rows scanned = files.Rows(2);
    ASSERT_GT(scanned.size(), 1000u);
    const Rows everyRow = Sorted(scanned);

    struct Step {
        int column;
        bool ascending;
    };
    // No other case clicks the shared program's headers, so its list has
    // never been sorted: it starts with the first column as sort key,
    // ascending, and the very first click on 扩展名： reverses it.
    ASSERT_EQ(files.HeaderSortArrow(0), 0) << "the shared list was sorted before this case";
    ASSERT_EQ(files.HeaderSortArrow(1), 0) << "the shared list was sorted before this case";
    const Step steps[] = {{0, false}, {0, true}, {1, true}, {1, false}, {1, true}, {0, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "column " << step.column << (step.ascending ? " ascending" : " descending"));
        ClickAt(CenterOf(files.HeaderItemOnScreen(step.column)));
        Rows rows;
        EXPECT_TRUE(WaitUntil(
            [&] {
                rows = files.Rows(2);
                return FirstDisorder(rows, step.column, step.ascending) < 0;
            },
            std::chrono::seconds(20), 200));
        const int disorder = FirstDisorder(rows, step.column, step.ascending);
        if (disorder > 0)
            ADD_FAILURE() << "rows " << disorder - 1 << " and " << disorder << ": "
                          << testing::PrintToString(rows[disorder - 1][step.column]) << ", "
                          << testing::PrintToString(rows[disorder][step.column]);
        EXPECT_TRUE(Sorted(rows) == everyRow) << "sorting lost or changed rows";
        EXPECT_EQ(files.HeaderSortArrow(step.column), step.ascending ? 1 : -1);
        EXPECT_EQ(files.HeaderSortArrow(1 - step.column), 0);
    }
}

}  // namespace
}  // namespace outside
