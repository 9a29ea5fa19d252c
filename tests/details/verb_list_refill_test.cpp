// The verb list is refilled in place and repainted only where it changed.
// What ends up on screen must be exactly what a full repaint draws, whatever
// the list showed, selected or scrolled to before.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "details_fixture.h"
#include "support/screen_pixels.h"

namespace {

struct Registration {
    const wchar_t* extension;
    int verbs;
    const wchar_t* commandWord;  // differs between classes of equal verb counts
};

// Enumerated in this order, so the row of each is its place here.
constexpr Registration kRegistrations[] = {
    {L".a3", 3, L"open"},   {L".b1", 1, L"edit"},      {L".c0", 0, L"none"},
    {L".d40", 40, L"play"}, {L".e40", 40, L"printto"}, {L".f2", 2, L"view"},
};
enum Row { A3, B1, C0, D40, E40, F2 };

// Two digits keep the verbs enumerated in their numbers' order.
std::wstring TwoDigits(int number) { return (number < 10 ? L"0" : L"") + std::to_wstring(number); }

std::wstring Caption(const Registration& r, int verb) {
    return std::wstring(L"Action ") + r.commandWord + L" " + TwoDigits(verb);
}

void AddRegistrations(ClassRootFixture& root) {
    for (const Registration& r : kRegistrations) {
        const std::wstring className = std::wstring(r.extension + 1) + L"file";
        root.AddExtension(r.extension, className, className + L" document");
        for (int verb = 0; verb < r.verbs; ++verb) {
            const std::wstring verbKey = className + L"\\shell\\" + r.commandWord + TwoDigits(verb);
            root.SetDefault(verbKey, Caption(r, verb));
            root.SetDefault(verbKey + L"\\command",
                            L"\"C:\\Tools\\" + className + L".exe\" /" + r.commandWord + L" \"%1\"");
        }
    }
}

enum class Before { Nothing, SelectSecondVerb, ScrollToLastVerb, UncoverTheList };

struct RefillCase {
    const char* name;
    Row from;
    Before before;
    Row to;
};

void PrintTo(const RefillCase& c, std::ostream* out) { *out << c.name; }

const RefillCase kCases[] = {
    {"fewer verbs", A3, Before::Nothing, B1},
    {"more verbs", B1, Before::Nothing, A3},
    {"down to none", A3, Before::Nothing, C0},
    {"up from none", C0, Before::Nothing, F2},
    {"a scroll bar appears", F2, Before::Nothing, D40},
    {"the scroll bar goes", D40, Before::Nothing, A3},
    {"as many verbs with other texts", D40, Before::Nothing, E40},
    {"scrolled down before", D40, Before::ScrollToLastVerb, E40},
    {"a verb selected before", A3, Before::SelectSecondVerb, F2},
    {"a paint waiting from an uncovered list", A3, Before::UncoverTheList, F2},
};

class VerbListRefillTest : public testing::TestWithParam<RefillCase> {
protected:
    void SetUp() override {
        AddRegistrations(f.root);
        f.Scan();
        ASSERT_EQ(WindowFixture::RowCount(f.window.FileList()), static_cast<int>(std::size(kRegistrations)));
    }
    DetailsFixture f;
};

TEST_P(VerbListRefillTest, ShowsOnScreenWhatAFullRepaintDraws) {
    const RefillCase& c = GetParam();
    const HWND verbs = f.window.VerbList();
    f.window.ClickRow(c.from);
    ASSERT_EQ(WindowFixture::RowCount(verbs), kRegistrations[c.from].verbs);
    switch (c.before) {
        case Before::Nothing:
            break;
        case Before::SelectSecondVerb:
            ListView_SetItemState(verbs, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            break;
        case Before::ScrollToLastVerb:
            ListView_EnsureVisible(verbs, kRegistrations[c.from].verbs - 1, FALSE);
            break;
        case Before::UncoverTheList:
            break;
    }
    WindowFixture::Pump();
    if (c.before == Before::UncoverTheList) {
        // As when a window that lay over the list goes away just before the
        // click: what it left on screen waits to be painted over.
        RECT place{};
        GetWindowRect(verbs, &place);
        const RECT all{0, 0, place.right - place.left, place.bottom - place.top};
        const HDC screen = GetWindowDC(verbs);
        FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(verbs, screen);
        RedrawWindow(verbs, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    f.window.ClickRow(c.to);
    const std::vector<std::uint32_t> shown = ScreenPixels(verbs);

    const Registration& to = kRegistrations[c.to];
    const Pane pane = f.ReadPane();
    ASSERT_EQ(pane.extension, to.extension);
    ASSERT_EQ(static_cast<int>(pane.verbs.size()), to.verbs);
    for (int verb = 0; verb < to.verbs; ++verb)
        EXPECT_EQ(pane.verbs[static_cast<std::size_t>(verb)].first, Caption(to, verb));
    EXPECT_EQ(ListView_GetNextItem(verbs, -1, LVNI_SELECTED), -1) << "a verb of the extension shown before";
    EXPECT_EQ(ListView_GetNextItem(verbs, -1, LVNI_FOCUSED), -1) << "a verb of the extension shown before";
    EXPECT_EQ(ListView_GetTopIndex(verbs), 0);

    EXPECT_EQ(DifferingPixels(shown, PixelsAfterFullRepaint(verbs)), 0u);
}

INSTANTIATE_TEST_SUITE_P(Refills, VerbListRefillTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RefillCase>& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c) name += (*c == ' ') ? '_' : *c;
                             return name;
                         });

}  // namespace
